// A fluent 32-bit hash accumulator. The mesh builder hashes the shape of each stretch of
// path with it and keeps a mesh copy whose hash has not changed. Each call folds one
// value h in as Hash = Hash × 23 + h with 32-bit wrap-around; the order of calls matters.
#pragma once

#include <cstdint>

#include "platform/core/vector3.h"
#include "platform/scene/object.h"

class Hasher {
public:
    Hasher() = default;

    int32_t Hash() const { return _hash; }
    void SetHash(int32_t hash) { _hash = hash; }

    Hasher& Int(int32_t value);
    /// Folds in 0 for none, else the object's own hash code.
    Hasher& Object(const platform::Object* o);
    Hasher& Bool(bool b);
    /// A negative value folds in 7607 first and continues with its magnitude; then the
    /// IEEE-754 bits of the value, with 0 and −0 both folding in 0.
    Hasher& Float(float f);
    /// Float of the value rounded to the 1/8192 grid.
    Hasher& RoundedFloat(float f);
    /// RoundedFloat of x, then y, then z.
    Hasher& Vector3(platform::Vector3 v);

private:
    Hasher& Fold(int32_t h);

    int32_t _hash = 17;
};
