#include "util/vector3_ex.h"

using platform::Mathf;
using platform::Vector3;

Vector3 Vector3Ex::Mask(Vector3 v, Vector3 mask) { return {v.x * mask.x, v.y * mask.y, v.z * mask.z}; }

Vector3 Vector3Ex::InvMask(Vector3 v, Vector3 mask) {
    return {v.x * (1.0f - mask.x), v.y * (1.0f - mask.y), v.z * (1.0f - mask.z)};
}

// The engine's own clamped interpolation and Hermite ease compute exactly these
// formulas component by component.
Vector3 Vector3Ex::Lerp(Vector3 v, Vector3 to, float t) { return Vector3::Lerp(v, to, t); }

Vector3 Vector3Ex::SmoothStep(Vector3 v, Vector3 to, float t) {
    return {Mathf::SmoothStep(v.x, to.x, t), Mathf::SmoothStep(v.y, to.y, t), Mathf::SmoothStep(v.z, to.z, t)};
}
