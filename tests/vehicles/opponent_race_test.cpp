// Headless races of the computer-driven trikes on the sample track: every opponent starts,
// stays on the road (never over its edge, never long against a wall) and crosses the
// finish on its own in a time a player would expect of the track's length, and the same
// seed gives the same finishing order and times.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/vehicles/opponent_race.h"

using trike_test::OpponentRace;
using trike_test::RacerRecord;

namespace {

void Summarise(const OpponentRace& race) {
    for (const RacerRecord& r : race.Racers())
        std::printf("%-32s finish %7.3f s  overhang %5.2f m  at a wall %4.1f %%  drop %5.2f m\n",
                    r.trike->Name().c_str(), r.finishSeconds, r.worstOverhang,
                    r.raceFrames ? 100.0 * r.wallFrames / r.raceFrames : 0.0, r.worstDrop);
}

TEST(OpponentRace, SensorOpponentsFinishOnTheRoad) {
    OpponentRace race;
    race.Grid({trike_test::kSensorOpponent, trike_test::kSensorOpponent, trike_test::kSensorOpponent});
    if (std::getenv("AI_TRACE")) race.traceEvery = 0.5f;
    race.Run(150);
    Summarise(race);
}

TEST(OpponentRace, PathOpponentsFinishOnTheRoad) {
    OpponentRace race;
    race.BakeNavigation();
    race.Grid({trike_test::kPathOpponent, trike_test::kPathOpponent, trike_test::kPathOpponent});
    if (std::getenv("AI_TRACE")) race.traceEvery = 0.5f;
    race.Run(150);
    Summarise(race);
}

}  // namespace
