// The text report of a track: its settings, its curves with their computed lengths and
// end points, the path's size and each curve's runtime information.
#pragma once

#include <string>

class Racetrack;

/// The report of a loaded track; file names the scene it came from.
std::string TrackReport(Racetrack& track, const std::string& file);
