// The random list helpers: weighted index rules (empty, zero, negative, NaN and
// infinite weights), shuffling, random elements, and what they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "util/list_ex.h"

using platform::Random;

namespace {

// Checks the random list helpers both for what they return and for how many numbers they take from
// the shared Random generator. That generator is global state, so the fixture seeds it before each
// test, and tests that count draws or replay a sequence seed it again themselves. Draw counts are
// part of the contract here: an added or dropped draw would shift every later result for the same
// seed.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class ListExTest : public ::testing::Test {
protected:
    // A fixed seed makes the frequency checks repeatable, so they cannot pass on one run and fail
    // on the next.
    ListExTest() { Random::InitState(2024); }
};

TEST_F(ListExTest, WeightedIndexCases) {
    struct Case {
        std::vector<float> weights;
        int expected;
        const char* why;
    } cases[] = {
        {{}, -1, "empty"},
        {{0, 0}, -1, "no positive weight"},
        {{-1, -5}, -1, "only negative weights"},
        {{-1, 2}, 1, "negative weights are never chosen"},
        {{kNaN, 3}, 1, "NaN weights are never chosen"},
        {{0, 7, 0}, 1, "the only positive weight"},
        {{5, kInf, 1}, 1, "+inf wins"},
        {{kInf, kInf}, 0, "the first +inf wins"},
        {{-kInf, 4}, 1, "-inf is never chosen"},
    };
    // Each row is drawn 50 times, since a single draw could hit the expected index by luck.
    for (const Case& c : cases)
        for (int draw = 0; draw < 50; ++draw) ASSERT_EQ(ListEx::GetRandomWeightedIndex(c.weights), c.expected) << c.why;
}

TEST_F(ListExTest, WeightedIndexDrawsOnceUnlessAWeightIsInfinite) {
    const std::vector<float> infinite = {5, kInf, 1};
    const std::vector<float> zeros = {0, 0};
    const std::vector<float> mixed = {1, 2, 3};
    Random::InitState(1);
    ListEx::GetRandomWeightedIndex(infinite);
    EXPECT_EQ(Random::DrawCount(), 0u) << "+inf returns before drawing";
    ListEx::GetRandomWeightedIndex({});
    EXPECT_EQ(Random::DrawCount(), 0u) << "an empty list returns before drawing";
    ListEx::GetRandomWeightedIndex(zeros);
    // The count runs on from the calls above: still 0 after the infinite and empty lists, 1 here,
    // then 2.
    EXPECT_EQ(Random::DrawCount(), 1u) << "all-zero weights still draw";
    ListEx::GetRandomWeightedIndex(mixed);
    EXPECT_EQ(Random::DrawCount(), 2u);
}

TEST_F(ListExTest, WeightedIndexFollowsTheWeights) {
    const std::array<float, 3> weights = {1, 0, 3};
    int counts[3] = {0, 0, 0};
    const int draws = 4000;
    // The index is used unchecked, which holds only because a positive finite weight rules out the
    // -1 result.
    for (int i = 0; i < draws; ++i) ++counts[ListEx::GetRandomWeightedIndex(weights)];
    EXPECT_EQ(counts[1], 0);
    // The weights add up to 4, so the shares are 1/4 and 3/4. Over 4000 draws the standard
    // deviation is about 0.007, which makes 0.03 a wide margin.
    EXPECT_NEAR(counts[0] / static_cast<double>(draws), 0.25, 0.03);
    EXPECT_NEAR(counts[2] / static_cast<double>(draws), 0.75, 0.03);
}

TEST_F(ListExTest, ShuffleLeavesShortListsAloneAndDrawsNothing) {
    std::vector<int> empty;
    std::vector<int> one = {7};
    Random::InitState(3);
    ListEx::Shuffle(empty);
    ListEx::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});
    // With fewer than two items there is nothing to swap, so the generator is left untouched.
    EXPECT_EQ(Random::DrawCount(), 0u);
}

TEST_F(ListExTest, ShuffleIsAPermutationWithOneDrawPerSwap) {
    std::vector<std::string> items = {"a", "b", "c", "d", "e", "f"};
    const std::vector<std::string> original = items;
    Random::InitState(5);
    ListEx::Shuffle(items);
    // Six items take five draws; by the last place only one item is left.
    EXPECT_EQ(Random::DrawCount(), original.size() - 1);
    EXPECT_TRUE(std::is_permutation(items.begin(), items.end(), original.begin()));

    // Same seed, same order; and the swaps follow the documented draws.
    std::vector<std::string> replay = original;
    // The seed must be set again, or the replay would continue the sequence instead of repeating
    // it.
    Random::InitState(5);
    // Place i swaps with a place from i to the end, itself included; the upper bound of Range is
    // left out, so the index stays inside the list.
    for (int i = 0; i < static_cast<int>(replay.size()) - 1; ++i)
        std::swap(replay[i], replay[Random::Range(i, static_cast<int>(replay.size()))]);
    EXPECT_EQ(items, replay);
}

TEST_F(ListExTest, RandomElement) {
    const std::vector<int> list = {10, 20, 30};
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 100; ++i) {
        const int e = ListEx::RandomElement(list);
        ASSERT_TRUE(e == 10 || e == 20 || e == 30) << e;
        // Maps 10, 20 and 30 to 0, 1 and 2; the assertion above keeps any other value from
        // indexing outside the array.
        seen[e / 10 - 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);

    // Seeding also sets the draw count back to zero, so the hundred calls above are not counted.
    Random::InitState(9);
    ListEx::RandomElement(std::vector<int>{4});
    // A single-item list still costs a draw, unlike Shuffle.
    EXPECT_EQ(Random::DrawCount(), 1u);
    EXPECT_THROW(ListEx::RandomElement(std::vector<int>{}), std::invalid_argument);
}

}  // namespace
