/*
 * Folds road widening into a hash, as part of a segment's shape.
 */
#include "track/racetrack_widening.h"

#include "track/hasher.h"

void RacetrackWidening::CalcHash(Hasher& hash) const { hash.RoundedFloat(Left).RoundedFloat(Right); }
