#include "platform/tween/ease.h"

#include "platform/core/mathf.h"

namespace platform {
namespace {

// t^n for the small powers the polynomial eases use.
float Pow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float In(float t, int n) { return Pow(t, n); }
float Out(float t, int n) { return 1.0f - Pow(1.0f - t, n); }
// In for the first half, out for the second, meeting at (0.5, 0.5).
float InOut(float t, int n) { return t < 0.5f ? In(2.0f * t, n) * 0.5f : 0.5f + Out(2.0f * t - 1.0f, n) * 0.5f; }

}  // namespace

float ApplyEase(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return In(t, 2);
        case Ease::OutQuad: return Out(t, 2);
        case Ease::InOutQuad: return InOut(t, 2);
        case Ease::InCubic: return In(t, 3);
        case Ease::OutCubic: return Out(t, 3);
        case Ease::InOutCubic: return InOut(t, 3);
        case Ease::InQuart: return In(t, 4);
        case Ease::OutQuart: return Out(t, 4);
        case Ease::InOutQuart: return InOut(t, 4);
    }
    return t;
}

}  // namespace platform
