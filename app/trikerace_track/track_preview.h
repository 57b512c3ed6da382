// The top-down picture of a track's path: the road between its edges (with widening),
// the upward faces of its built template copies over it, the centre line, numbered curve
// boundaries, respawn points, and jumps in their own colour, fitted into the picture with
// a margin. x runs to the right and z upwards.
//
// Where the level has built copies, a backdrop may draw them instead (the track tool draws
// them through the game's renderer, lit and in their own colours); the marks go over it.
#pragma once

#include <functional>
#include <optional>

#include "app/trikerace_track/raster_image.h"

class Racetrack;

/// The part of track space the preview shows: its centre (x, z) and size, metres, and the
/// picture's size, pixels. x runs to the right and z upwards.
struct TrackPreviewView {
    double centreX = 0;
    double centreZ = 0;
    double metresWide = 1;
    double metresHigh = 1;
    int width = 1;
    int height = 1;
};

/// Draws the track's built copies seen from straight above into a picture of the view's
/// size, or gives none (the preview then draws them itself).
using TrackPreviewBackdrop = std::function<std::optional<RasterImage>(const TrackPreviewView&)>;

/// The shortest longer side a preview may have, pixels.
inline constexpr int kMinLongSide = 16;

/// Renders the track; the longer side of the picture is longSide pixels (kMinLongSide to
/// RasterImage::kMaxSide, else std::invalid_argument).
/// With a backdrop, a track with built copies is drawn over the backdrop's picture.
RasterImage RenderTrackPreview(Racetrack& track, int longSide, const TrackPreviewBackdrop& backdrop = {});
