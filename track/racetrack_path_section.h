// A stretch of a path between two distances along it (metres): what one mesh copy of
// the mesh builder covers. Its hash says whether the stretch's shape has changed.
#pragma once

#include <memory>

#include "track/racetrack_path.h"

class Hasher;

class RacetrackPathSection {
public:
    std::shared_ptr<const RacetrackPath> Path;
    float StartZ = 0;
    float EndZ = 0;

    /// Folds RoundedFloat(EndZ − StartZ), the number of segments from StartZ's to EndZ's,
    /// then the hash of each of those segments (they may lie past the end of the path).
    void CalcHash(Hasher& hash) const;
};
