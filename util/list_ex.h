// List helpers that draw from the shared random generator (platform::Random):
// shuffling in place, a random element, and a random index chosen by weights.
// Lists are any indexable container with size() (std::vector, std::array).
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/core/random.h"

struct ListEx {
    /// Shuffles in place: for i = 0 … count − 2, swaps element i with element j drawn
    /// from i … count − 1. Lists of 0 or 1 elements stay as they are and draw nothing.
    template <class List> static void Shuffle(List& ts) {
        const int count = static_cast<int>(ts.size());
        for (int i = 0; i < count - 1; ++i) {
            const int j = platform::Random::Range(i, count);
            using std::swap;
            swap(ts[static_cast<std::size_t>(i)], ts[static_cast<std::size_t>(j)]);
        }
    }

    /// A copy of the element at an index drawn uniformly from 0 … count − 1.
    /// Throws std::invalid_argument for an empty list (callers pass a non-empty one).
    template <class List> static auto RandomElement(const List& list) -> std::decay_t<decltype(list[0])> {
        if (list.size() == 0) throw std::invalid_argument("ListEx::RandomElement: the list is empty");
        return list[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(list.size())))];
    }

    /// An index chosen with probability proportional to its weight, or −1:
    ///  - an empty list gives −1 (a null list is an empty span);
    ///  - a weight of +∞ wins at once (the first such index), without drawing;
    ///  - weights that are NaN or not positive are never chosen;
    ///  - otherwise one value r is drawn from [0, 1] and the first index whose running
    ///    share of the sum reaches r is returned; −1 when no weight is positive (or
    ///    rounding leaves the last running share just below r).
    static int GetRandomWeightedIndex(std::span<const float> weights);
};
