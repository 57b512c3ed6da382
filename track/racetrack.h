// The track: a component on the track's root object whose direct children carry the
// curves, in order. It generates the path of segments from them on demand and caches
// it until InvalidatePath(); it computes the per-curve runtime information (respawn
// points) when it is created; and it offers the editing operations that add curves and
// close the track into a circuit (tools only, never called during a race).
//
// Ranking, respawning and the finish compare world positions with track-space values,
// so a track's root object stands at the origin without rotation or scale.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"
#include "track/racetrack_curve.h"
#include "track/racetrack_enums.h"
#include "track/racetrack_limits.h"
#include "track/racetrack_path.h"
#include "track/racetrack_widening.h"

class Racetrack : public platform::Behaviour {
public:
    /// Per-curve information computed when the track is created: the road's up direction
    /// and where a car is put back on the curve. Track space.
    struct CurveRuntimeInfo {
        /// The road's up direction at the middle of the curve.
        platform::Vector3 Normal;
        /// Where a car is put back on this curve.
        platform::Vector3 RespawnPosition;
        /// The car's rotation there: along the road, tilted with its pitch and bank.
        platform::Quaternion RespawnRotation;
        bool IsJump = false;
        bool CanRespawn = true;
        /// Distance along the path from its start to the curve's start, metres.
        float zOffset = 0;
    };

    /// Number of spacing groups a mesh template may use.
    static constexpr int MaxSpacingGroups = 16;

    // ---- Configuration ----
    /// Pitch, yaw and bank at the start of the track, degrees.
    platform::Vector3 StartCurveAngles;
    RacetrackWidening StartCurveWidening;
    /// Length of every path segment, metres.
    float SegmentLength = 0.25f;
    Racetrack1DInterpolationType BankAngleInterpolation = Racetrack1DInterpolationType::Linear;
    /// Option of the mesh builder: drop the end-cap faces between copies.
    bool RemoveInternalFaces = false;
    /// Height of respawn points above the road, metres.
    float RespawnHeight = 0.75f;
    /// Distance of respawn points after a curve's start, metres.
    float RespawnZOffset = 2;
    RacetrackMeshOverrunOption MeshOverrun = RacetrackMeshOverrunOption::Extrapolate;
    /// Height shift of segments that wrap round in Loop mode, metres.
    float LoopYOffset = -0.001f;
    // Settings for interactive track editing: stored with the track, read by nothing in
    // the game or the track tool.
    bool ShowManipulationHandles = true;
    bool ShowOnScreenButtons = true;
    bool AutoUpdate = true;
    /// A length stored with the track; nothing computes or reads it.
    float RacetrackLength = 0;

    template <class V> void Fields(V& v) {
        using Limits = RacetrackLimits;
        v("StartCurveAngles", StartCurveAngles, Limits::kAngle);
        v("StartCurveWidening", StartCurveWidening);
        v("SegmentLength", SegmentLength, Limits::kSegmentLength);
        v("BankAngleInterpolation", BankAngleInterpolation);
        v("RemoveInternalFaces", RemoveInternalFaces);
        v("RespawnHeight", RespawnHeight, Limits::kDistance);
        v("RespawnZOffset", RespawnZOffset, Limits::kDistance);
        v("MeshOverrun", MeshOverrun);
        v("LoopYOffset", LoopYOffset, Limits::kDistance);
        v("ShowManipulationHandles", ShowManipulationHandles);
        v("ShowOnScreenButtons", ShowOnScreenButtons);
        v("AutoUpdate", AutoUpdate);
        v("RacetrackLength", RacetrackLength);
    }

    // ---- State ----
    /// One entry per curve, in curve order; none until computed (when the track is created).
    std::optional<std::vector<CurveRuntimeInfo>> CurveInfos;

    Racetrack();
    void Awake() override;
    void OnDestroy() override;

    /// The most recently created track, or nullptr once it is destroyed.
    static Racetrack* Instance();

    /// The curves of the child objects, in child order (children without one are skipped).
    /// While the game runs the list is read once and kept; in tools it is read afresh each time.
    std::vector<RacetrackCurve*> Curves();
    /// The path, generated on the first read after InvalidatePath() and cached.
    std::shared_ptr<const RacetrackPath> Path();
    /// Marks the cached path stale (after telling the host services the track changes).
    void InvalidatePath();
    /// Path()->Segments; the reference lives as long as this path stays cached (hold Path()
    /// to keep a path across InvalidatePath()).
    const std::vector<RacetrackSegmentPtr>& Segments() { return Path()->Segments; }
    RacetrackSegmentPtr GetSegment(int i) { return Path()->GetSegment(i); }
    void GetSegmentTransform(const RacetrackSegment& seg, platform::Transform& dstTransform) {
        Path()->GetSegmentTransform(seg, dstTransform);
    }

    /// Status of the mesh builder.
    bool IsUpdateRequired() const { return _isUpdateRequired; }
    void SetIsUpdateRequired(bool required) { _isUpdateRequired = required; }
    const std::string& LastUpdateMsg() const { return _lastUpdateMsg; }
    void SetLastUpdateMsg(std::string message) { _lastUpdateMsg = std::move(message); }

    // ---- Editing (tools) ----
    /// Appends a curve that continues the last one; returns it.
    RacetrackCurve& AddCurve();
    /// Inserts a curve right after the curve at index; throws std::out_of_range for an
    /// index outside the curve list, before anything is created.
    RacetrackCurve& InsertCurve(int index);
    /// Closes the track into a loop: the last curve becomes a Bezier curve ending where
    /// the first starts, with the start's heading, pitch, bank and widening. Returns the
    /// curve added for it, or nullptr when the track already was in Loop mode and its
    /// last curve was reused. Throws std::runtime_error on a track without curves.
    RacetrackCurve* CreateCircuit();

private:
    RacetrackPathParams GetRacetrackPathParams() const;
    // A new curve object under the track: reported to the host services, named "Curve",
    // static like the track's object, with a default RacetrackCurve.
    RacetrackCurve& CreateCurveObject(int index);
    // Copies the settings of the curve before into a new curve.
    void ConfigureNewCurve(RacetrackCurve* lastCurve, RacetrackCurve& curve);

    std::vector<platform::Ref<RacetrackCurve>> _cachedCurves;
    bool _curvesCached = false;
    std::shared_ptr<const RacetrackPath> _path;
    // The cached path is valid while the two are equal; only their equality matters.
    std::string _pathRequiredID;
    std::string _pathActualID;
    bool _isUpdateRequired = false;
    std::string _lastUpdateMsg;
};
