// One curve of a track: a component on a direct child of the track's root object. The
// children's order is the order of the curves along the track. A curve is an arc (its
// length and how its angles change) or a Bezier curve (its end point and end angles);
// path generation writes back an arc's end point and a Bezier curve's length.
#pragma once

#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"
#include "track/racetrack_enums.h"
#include "track/racetrack_limits.h"
#include "track/racetrack_widening.h"

class Racetrack;

class RacetrackCurve : public platform::Behaviour {
public:
    RacetrackCurveType Type = RacetrackCurveType::Arc;
    /// Bezier: the configured end point. Arc: written by path generation. Track space, metres.
    platform::Vector3 EndPosition;
    /// Bezier: distance of the first inner control point from the start, as a fraction of
    /// the straight start-to-end distance.
    float StartControlPtDist = 0.35f;
    /// Bezier: the same for the second inner control point, measured back from the end.
    float EndControlPtDist = 0.35f;
    /// Arc: the configured length in metres (must be greater than 0). Bezier: written by
    /// path generation (segment length × number of segments of the curve).
    float Length = 50;
    /// Degrees. x: pitch at the curve's end (absolute, positive points down); y: change of
    /// yaw over the curve (positive turns right); z: bank at the curve's end (absolute).
    platform::Vector3 Angles;
    /// Widening reached at the curve's end.
    RacetrackWidening Widening;
    /// A jump: no road is built on it; respawning and the return to the road treat it apart.
    bool IsJump = false;
    /// A car may be respawned on this curve.
    bool CanRespawn = true;
    /// Mesh option: the template copies end flush with the curve's end.
    bool AlignMeshesToEnd = false;
    /// The root object of the mesh template copied along the curve (it carries the
    /// template marker component of the mesh builder); none for no road.
    platform::Ref<platform::SceneObject> Template;
    RemoveInternalFacesOption RemoveStartInternalFaces = RemoveInternalFacesOption::Auto;
    RemoveInternalFacesOption RemoveEndInternalFaces = RemoveInternalFacesOption::Auto;
    /// The curve's position in the track's curve list, kept up to date by the editing
    /// operations and the mesh builder.
    int Index = 0;

    template <class V> void Fields(V& v) {
        using Limits = RacetrackLimits;
        v("Type", Type);
        v("EndPosition", EndPosition, Limits::kPosition);
        v("StartControlPtDist", StartControlPtDist, Limits::kControlPtDist);
        v("EndControlPtDist", EndControlPtDist, Limits::kControlPtDist);
        v("Length", Length, Limits::kCurveLength);
        v("Angles", Angles, Limits::kAngle);
        v("Widening", Widening);
        v("IsJump", IsJump);
        v("CanRespawn", CanRespawn);
        v("AlignMeshesToEnd", AlignMeshesToEnd);
        v("Template", Template);
        v("RemoveStartInternalFaces", RemoveStartInternalFaces);
        v("RemoveEndInternalFaces", RemoveEndInternalFaces);
        v("Index", Index);
    }

    /// The track on the curve object's parent. Throws std::runtime_error when the object
    /// has no parent or the parent has no Racetrack.
    Racetrack& Track() const;
};
