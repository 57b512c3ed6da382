// RaceStateHash: 64-bit FNV-1a over the bit patterns of the racers' bodies, the race
// controller's state and the coin balance. Each of them changes it; the same state gives
// the same value; the text is sixteen hex digits.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "game/globals.h"
#include "race/race_state_hash.h"
#include "tests/race/race_world.h"
#include "tests/support/test_world.h"

namespace race_test {
namespace {

// Pins the race state hash from three sides: its text form, its byte-level folding against known
// values, and its sensitivity to a world's state. Small cases feed a hasher directly, while the
// world cases call Of before and after a change and compare the values. The parameterised suite at
// the end builds a new race for each named change, so no change can lean on the one before it.
TEST(RaceStateHashText, SixteenLowerCaseHexDigits) {
    EXPECT_EQ(RaceStateHash::Text(0), "0000000000000000");
    EXPECT_EQ(RaceStateHash::Text(0x0123456789abcdefull), "0123456789abcdef");
    EXPECT_EQ(RaceStateHash::Text(~0ull), "ffffffffffffffff");
}

// FNV-1a 64 of nothing is its offset basis; numbers go in as their little-endian bytes
// (values computed independently from the published algorithm).
TEST(RaceStateHashFold, IsFnv1aOverLittleEndianBytes) {
    EXPECT_EQ(RaceStateHash().Value(), 0xcbf29ce484222325ull);
    struct Case {
        std::function<void(RaceStateHash&)> add;
        std::uint64_t expected;
    };
    // The braces and the f suffix fix the argument types, so both the integer and the float
    // overload are exercised. As bytes, the integer 1 goes in as 01 00 00 00 and 1.0f (0x3f800000)
    // as 00 00 80 3f.
    const Case cases[] = {
        {[](RaceStateHash& h) { h.Add(std::int32_t{0}); }, 0x4d25767f9dce13f5ull},
        {[](RaceStateHash& h) { h.Add(std::int32_t{1}); }, 0xad2aca7747985764ull},
        {[](RaceStateHash& h) { h.Add(1.0f); }, 0x4b72477f9c5c2f98ull},
    };
    for (const Case& c : cases) {
        // A new hasher per case, because Add folds into the value already held.
        RaceStateHash h;
        c.add(h);
        // Compared as text so that a failure prints hex digits.
        EXPECT_EQ(RaceStateHash::Text(h.Value()), RaceStateHash::Text(c.expected));
    }
    // 0.0f and -0.0f differ in their bits, so they hash apart.
    RaceStateHash plus;
    plus.Add(0.0f);
    RaceStateHash minus;
    // The two zeros compare equal with ==; only the sign bit tells them apart, 0x80000000 against
    // 0x00000000.
    minus.Add(-0.0f);
    EXPECT_NE(plus.Value(), minus.Value());
}

// Taking the hash of a world without the game state leaves it without one; the world
// that has one, even with no coins, hashes apart from it.
TEST(RaceStateHashGameState, LookedUpNeverCreated) {
    trike_test::TestWorld bare;
    const std::uint64_t without = RaceStateHash::Of(bare.world);
    EXPECT_EQ(bare.world.FindObjectOfType<Globals>(), nullptr);
    EXPECT_EQ(RaceStateHash::Of(bare.world), without);

    trike_test::TestWorld withState;
    Globals& globals = withState.Add<Globals>("Globals");
    // With a balance of zero, the difference from the bare world can't come from a coin count.
    ASSERT_EQ(globals.coins, 0);
    const std::uint64_t with = RaceStateHash::Of(withState.world);
    EXPECT_NE(with, without);
    globals.coins = 7;
    EXPECT_NE(RaceStateHash::Of(withState.world), with);
}

// The name becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct ChangeCase {
    const char* name;
    std::function<void(RaceWorld&, TrikeVehicle&, TrikeVehicle&)> change;
};

// RaceWorld already brings the gtest fixture base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class HashChanges : public RaceWorld, public testing::WithParamInterface<ChangeCase> {
public:
    static void SetCoins(int coins) { Globals::Instance().coins = coins; }
    // Valid only after BuildGame, which sets the pointer.
    MainController& Controller() { return *controller; }
};

TEST_P(HashChanges, EachPartOfTheStateCounts) {
    Track({{200, {}}});
    BuildGame();
    TrikeVehicle& a = SpawnOpponent({0, 0, 20}, 0);
    TrikeVehicle& b = SpawnOpponent({3, 0, 20}, 0);
    Step(5);
    const std::uint64_t before = RaceStateHash::Of(W());
    // Guards the last check: if taking the hash disturbed the state, the values would differ even
    // without a change. No frame is stepped from here on, so only the change can move the hash.
    EXPECT_EQ(RaceStateHash::Of(W()), before) << "the same state, the same hash";
    GetParam().change(*this, a, b);
    EXPECT_NE(RaceStateHash::Of(W()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, HashChanges,
    testing::Values(ChangeCase{"position",
                               [](RaceWorld&, TrikeVehicle& a, TrikeVehicle&) {
                                   // One millimetre is far above the float spacing near z = 20
                                   // (about 0.000002), so the stored bits do change.
                                   a.Sphere->SetPosition(a.Sphere->Position() + platform::Vector3(0, 0, 1e-3f));
                               }},
                    ChangeCase{"second_racer_rotation",
                               [](RaceWorld&, TrikeVehicle&, TrikeVehicle& b) {
                                   b.Sphere->SetRotation(platform::Quaternion::Euler(0, 1, 0));
                               }},
                    ChangeCase{"velocity",
                               [](RaceWorld&, TrikeVehicle& a, TrikeVehicle&) {
                                   a.Sphere->SetVelocity({0, 0, 1});
                               }},
                    ChangeCase{"angular_velocity",
                               [](RaceWorld&, TrikeVehicle& a, TrikeVehicle&) {
                                   a.Sphere->SetAngularVelocity({1, 0, 0});
                               }},
                    ChangeCase{"racers_swapped",
                               [](RaceWorld&, TrikeVehicle& a, TrikeVehicle& b) {
                                   // The same two positions stay in the world, only with their
                                   // owners exchanged, so a hash that ignored which racer holds
                                   // which would miss it.
                                   const platform::Vector3 pa = a.Sphere->Position();
                                   a.Sphere->SetPosition(b.Sphere->Position());
                                   b.Sphere->SetPosition(pa);
                               }},
                    ChangeCase{"race_coins",
                               [](RaceWorld& r, TrikeVehicle&, TrikeVehicle&) {
                                   static_cast<HashChanges&>(r).Controller().AddCurrency(1);
                                   // AddCurrency also raises the balance at once, so it is put
                                   // back (0, 1, 0), leaving the coins collected in the race as
                                   // the difference.
                                   HashChanges::SetCoins(Globals::Instance().coins - 1);
                               }},
                    ChangeCase{"balance", [](RaceWorld&, TrikeVehicle&, TrikeVehicle&) { HashChanges::SetCoins(99); }},
                    ChangeCase{"race_over",
                               [](RaceWorld& r, TrikeVehicle&, TrikeVehicle&) {
                                   static_cast<HashChanges&>(r).Controller().GameOver(FailReason::Crash());
                               }},
                    ChangeCase{"score", [](RaceWorld& r, TrikeVehicle&,
                                           TrikeVehicle&) { static_cast<HashChanges&>(r).Controller().AddScore(1); }}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace race_test
