// The track preview's backdrop drawn through the game's renderer: the level's built copies
// (road, walls, decorations) seen from straight above by an orthographic camera, lit by the
// level's sun, offscreen with a hidden window's context. Where no window can be opened (no
// display) it draws nothing and the preview falls back to its own drawing of the copies.
#pragma once

#include <optional>
#include <string>

#include "app/trikerace_track/track_preview.h"

namespace platform {
class World;
}
class Racetrack;

/// Draws the view of the track's copies in the track's world. The world is left with its
/// other renderers and cameras switched off (the tool ends after the preview). `note` says
/// why nothing was drawn when the result is empty.
std::optional<RasterImage> DrawTrackCopiesFromAbove(platform::World& world, Racetrack& track,
                                                    const TrackPreviewView& view, std::string& note);
