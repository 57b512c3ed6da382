// vehicles: the trike driving model, the player's control, the opponents' steering, the
// kick trigger and the rider's pose. Not for race rules (race/) or cameras (ui/).
//
// This file: TrikeVehicleAI, the path driver of a computer-driven trike. It follows a
// path on the level's navigation mesh towards the finish line, recomputed every physics
// step, and steers towards the path's next corner:
//
//   1. path = the navigation path from P to the finish line's position.
//   2. T = the previous step's target; T = corner 1 when the path is complete with at
//      least two corners (corner 0 is the start).
//   3. d = |T − P|; Throttle(0) when d < 3 m, else Throttle(d) (the trike clamps to 1).
//   4. d < 6 m and the path has a third corner: T = corner 2 (near a corner the trike
//      already aims at the next one).
//   5. a = the signed angle (degrees, positive to the right) from the forward axis to
//      T − P about world up; h = a / 45; Steer(h × SteerCurve(|h|)) (clamped to [−1, 1]).
//   6. The previous step's target = T.
//
// The signed angle about world up is measured in the ground plane: both the forward axis
// and T − P are projected onto the plane normal to world up, and a is the angle between
// the projections, positive when T − P lies clockwise seen from above (to the right). A
// target on a climb or a drop straight ahead is therefore at 0 degrees, whatever its
// height; a target straight above or below (no horizontal offset) is at 0 too.
//
// P and the forward axis are those of the trike's heading (TrikeVehicle::Vehicle): a
// trike's own object stays where it was placed while its sphere and heading move, and the
// heading lies on the road, where the navigation mesh is. A trike without a heading uses
// this object's transform.
//
// The navigation agent on the object is given the finish line as its destination and told
// neither to move nor to turn the trike. A failed path (none, or one that stops short of
// the finish at a gap in the mesh; it has no corners) keeps the trike steering at its
// previous target (the world origin at the very start), throttled by its distance. A level
// without a navigation mesh, or without a finish line, gives nothing to drive towards: the
// driver says so once in the log and holds the trike still.
#pragma once

#include "platform/core/curve.h"
#include "platform/core/vector3.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/navigation.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "vehicles/trike_vehicle.h"

class TrikeVehicleAI : public platform::Behaviour {
public:
    /// Within this distance of its target (m) the trike rolls without throttle.
    static constexpr float kReleaseDistance = 3.0f;
    /// Within this distance of its target (m) the trike aims at the corner after it.
    static constexpr float kLookAheadDistance = 6.0f;
    /// An angle of this many degrees to the target gives steer 1 before the curve.
    static constexpr float kFullSteerAngle = 45.0f;

    /// Factor on the steering value, sampled at its absolute value. A new driver steers by
    /// the angle alone.
    platform::Curve SteerCurve = platform::Curve::Constant(0.0f, 1.0f, 1.0f);

    template <class V> void Fields(V& v) { v("SteerCurve", SteerCurve); }

    // State.
    /// The finish line, found before the first frame.
    platform::Ref<platform::Transform> destination;
    /// The trike on this object.
    platform::Ref<TrikeVehicle> vehicle;
    /// The navigation agent on this object.
    platform::Ref<platform::NavMeshAgent> agent;
    /// The path object reused every step: its corners, the first being the start.
    platform::NavMeshPath path;

    void Start() override;
    /// One step of the path following above.
    void FixedUpdate() override;

    /// The signed angle (degrees in [−180, 180], positive to the right) from forward to
    /// toTarget about world up, measured between their projections onto the ground plane.
    static float SignedAngleAboutUp(platform::Vector3 forward, platform::Vector3 toTarget);
    /// The steer value for a target at angle degrees: h × SteerCurve(|h|), h = angle / 45.
    float SteerFor(float angle) const;

    /// The steering target of the previous physics step.
    platform::Vector3 LastDestination() const { return _lastDestination; }

private:
    // Logs once why the trike holds still, and holds it.
    void HoldStill(const char* why);

    platform::Vector3 _lastDestination;
    bool _holdLogged = false;
};
