/*
 * Hashes a stretch of path from its length, segment count and segments, the one at EndZ excluded.
 */
#include "track/racetrack_path_section.h"

#include <cstdint>

#include "track/hasher.h"

void RacetrackPathSection::CalcHash(Hasher& hash) const {
    const int a = Path->SegmentIndexAtZ(StartZ);
    const int b = Path->SegmentIndexAtZ(EndZ);
    // 64-bit, since two saturated indices can differ by more than an int holds.
    const int64_t count = static_cast<int64_t>(b) - a;
    hash.RoundedFloat(EndZ - StartZ).Int(static_cast<int32_t>(static_cast<uint32_t>(count)));
    for (int64_t k = 0; k < count; ++k) Path->GetSegment(static_cast<int>(a + k))->CalcHash(hash);
}
