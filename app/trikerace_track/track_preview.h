// The top-down picture of a track's path: the road between its edges (with widening),
// the upward faces of its built template copies over it, the centre line, numbered curve
// boundaries, respawn points, and jumps in their own colour, fitted into the picture with
// a margin. x runs to the right and z upwards.
#pragma once

#include "app/trikerace_track/raster_image.h"

class Racetrack;

/// The shortest longer side a preview may have, pixels.
inline constexpr int kMinLongSide = 16;

/// Renders the track; the longer side of the picture is longSide pixels (kMinLongSide to
/// RasterImage::kMaxSide, else std::invalid_argument).
RasterImage RenderTrackPreview(Racetrack& track, int longSide);
