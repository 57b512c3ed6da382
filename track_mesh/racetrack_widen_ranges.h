// Widen ranges: the bands of a template's cross-section (template X, metres) that stretch
// when the road widens. Points left of the left band move out with the left widening,
// points inside it are scaled about its inner edge, points right of it stay; the right
// band mirrors this. A band never shrinks below its MinWidth.
#pragma once

#include "platform/core/matrix4x4.h"
#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "track/racetrack_widening.h"

class RacetrackWidenRanges : public platform::Behaviour {
public:
    /// One stretchable band [X0, X1] of template X, metres.
    struct Range {
        float X0 = 0;
        float X1 = 0;
        /// The narrowest the band may be squeezed to, metres.
        float MinWidth = 0;

        static constexpr Range zero() { return {}; }

        /// x after moving the profile left of X1 outward (to −X) by adjustment metres.
        float AdjustLeft(float x, float adjustment) const;
        /// x after moving the profile right of X0 outward (to +X) by adjustment metres.
        float AdjustRight(float x, float adjustment) const;
        /// The band with its edges mapped through m and its MinWidth scaled by m (first row only).
        Range Transform(const platform::Matrix4x4& m) const;
        /// (m × (x, 0, 0, 1)).x.
        static float TransformX(float x, const platform::Matrix4x4& m);
        /// (m × (w, 0, 0, 0)).x.
        static float TransformWidth(float w, const platform::Matrix4x4& m);

        template <class V> void Fields(V& v) {
            v("X0", X0);
            v("X1", X1);
            v("MinWidth", MinWidth);
        }
    };

    /// The left and the right band.
    struct Ranges {
        Range Left;
        Range Right;

        static constexpr Ranges zero() { return {}; }

        /// x after the left band took widening.Left and the right band widening.Right.
        float Apply(float x, RacetrackWidening widening) const;
        /// Both bands mapped through m.
        Ranges Transform(const platform::Matrix4x4& m) const;
    };

    Range Left;
    Range Right;
    /// Template Y (metres) of the cross-section the bands were drawn at, read from and
    /// written to the template's scene file; no code reads it, as the bands act on X alone.
    float Y = 0;

    Ranges GetRanges() const { return {Left, Right}; }

    template <class V> void Fields(V& v) {
        v("Left", Left);
        v("Right", Right);
        v("Y", Y);
    }
};
