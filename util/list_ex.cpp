/*
 * Draws an index by weight in two passes, one to sum the usable weights and one to walk their
 * running shares.
 */
#include "util/list_ex.h"

#include <cmath>
#include <limits>

int ListEx::GetRandomWeightedIndex(std::span<const float> weights) {
    if (weights.empty()) return -1;

    float sum = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const float w = weights[i];
        if (w == std::numeric_limits<float>::infinity()) return static_cast<int>(i);
        if (w >= 0.0f && !std::isnan(w)) sum += w;
    }

    const float r = platform::Random::Value();
    float total = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const float w = weights[i];
        if (w <= 0.0f || std::isnan(w)) continue;
        // Weights 1 and 3 give running shares 0.25 and 1, so r = 0.6 returns index 1.
        total += w / sum;
        if (r <= total) return static_cast<int>(i);
    }
    return -1;
}
