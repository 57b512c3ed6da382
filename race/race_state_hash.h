// race: the race rules — every racer's progress and place, the finish line and the
// multiplier zones. Not for driving (vehicles/) or what the screens show (ui/).
//
// This file: the race state hash, one 64-bit value that sums up where a race stands, so
// that two runs of the same race (same seed, same input script) can be compared at a glance.
//
// What goes in, in this order, each number as its bit pattern (floats as their IEEE-754
// bits, so 0 and −0 differ and nothing is rounded), folded with 64-bit FNV-1a over the
// little-endian bytes:
//   1. the number of racers (TrikeVehicle components on active objects, in the world's
//      creation order), then for each racer: 1 and its sphere body's position (x, y, z),
//      rotation (x, y, z, w), velocity (x, y, z) and angular velocity (x, y, z); or 0 for a
//      racer without a body;
//   2. the race controller: 0 when there is none; else 1, whether the race is on (0 or 1),
//      the game time it started at (levelStartTime), its score and the race's coins;
//   3. the game state: 0 when the world has none (it is looked up, never created); else 1
//      and the coin balance (Globals.coins).
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class World;
}

class RaceStateHash {
public:
    /// The hash of the world's race as it stands now.
    static std::uint64_t Of(const platform::World& world);
    /// Sixteen lower-case hex digits, leading zeros kept.
    static std::string Text(std::uint64_t hash);

    void Add(std::uint64_t value);
    void Add(std::int32_t value);
    void Add(float value);
    std::uint64_t Value() const { return _hash; }

private:
    void AddBytes(std::uint64_t value, int count);

    // FNV-1a's offset basis.
    std::uint64_t _hash = 14695981039346656037ull;
};
