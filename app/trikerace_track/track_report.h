// The text report of a track: its settings, its curves with their computed lengths and
// end points, the path's size and each curve's runtime information; and the same with
// every segment as JSON, for scripts and for comparing two versions of a track.
#pragma once

#include <string>

class Racetrack;

/// The report of a loaded track; file names the scene it came from.
std::string TrackReport(Racetrack& track, const std::string& file);

/// The report as JSON text: the track's settings, its curves, the path summary, each
/// curve's runtime information and every segment, keys in a fixed order, every number at
/// full single precision in its shortest text that reads back as the same float.
std::string TrackReportJson(Racetrack& track, const std::string& file);
