// Navigation on a world: the Navigation system holds the level's navigation mesh and
// answers path queries on it; NavMeshData (a component of the level scene) names the
// level's .nav file and hands the mesh to the system when it is enabled; NavMeshAgent is a
// component that keeps a destination and the path to it, and can be told not to move or
// turn its object (the opponent drivers steer the trike themselves and only read the path).
//
// A level whose .nav file is missing or damaged still loads: NavMeshData logs one line
// naming the file and the reason, the system then has no mesh, and every path query fails
// cleanly (false, status Invalid, no corners).
#pragma once

#include <memory>
#include <string>

#include "platform/core/vector3.h"
#include "platform/nav/nav_mesh.h"
#include "platform/scene/component.h"
#include "platform/scene/component_list.h"
#include "platform/scene/fields.h"
#include "platform/scene/system.h"

namespace platform {

class NavMeshAgent;

class Navigation : public System {
public:
    /// The mesh paths are computed on, or null when the level has none.
    const std::shared_ptr<const NavMesh>& Mesh() const { return _mesh; }
    bool HasMesh() const { return _mesh != nullptr; }
    /// Installs the level's mesh (null removes it).
    void SetMesh(std::shared_ptr<const NavMesh> mesh);

    /// The path from source to target on the mesh (see NavMesh::CalculatePath): false, with
    /// status Invalid and no corners, when there is no mesh.
    bool CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) const;
    /// The nearest point on the mesh (NavMesh::FindNearest); no hit without a mesh.
    NavMeshHit FindNearest(Vector3 point) const;

    /// Moves the agents that are allowed to move their objects, in the physics step.
    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::Physics; }
    void Step(World& world, FramePhase phase, float dt) override;

    /// Agents join while enabled on an active object (their OnEnable and OnDisable).
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(const NavMeshAgent& agent);
    size_t AgentCount() const { return _agents.Size(); }

private:
    std::shared_ptr<const NavMesh> _mesh;
    ComponentList<NavMeshAgent> _agents;
};

/// Names the level's navigation file and installs its mesh in the world's Navigation
/// when enabled (and removes it when disabled, if it is still the installed one). The track
/// tool adds it to the level's track object when it bakes; a tool's world (not playing)
/// does not read the file.
class NavMeshData : public Component {
public:
    /// The .nav file, relative to the world's asset directory ("scenes/level.nav").
    std::string file;

    template <class V> void Fields(V& v) { v("file", file); }

    bool IsBehaviour() const override { return false; }

    /// The mesh read from the file, or null when it could not be read (see Problem()).
    const std::shared_ptr<const NavMesh>& Loaded() const { return _loaded; }
    /// Why the file could not be read; empty when it was.
    const std::string& Problem() const { return _problem; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const NavMesh> _loaded;
    std::string _problem;
};

/// A destination and the path to it on the world's navigation mesh. The path is computed
/// by SetDestination, by Repath on request, and again every physics step while the agent
/// is enabled and moves or turns its object. An agent told to do neither keeps the path
/// computed when its destination was last set (or Repath last ran), from where its object
/// stood then. Only when
/// updatePosition is set does the agent move its object along the path (at speed, in the
/// physics step), and only when updateRotation is set does it turn the object to face
/// where it goes (about world up only: an agent never tilts its object); the opponent
/// drivers clear both and steer the trike themselves.
class NavMeshAgent : public Component {
public:
    /// Speed along the path when the agent moves its object (m/s).
    static constexpr FieldRange kSpeedRange{0, 1000, "an agent speed (not negative)", "m/s"};

    /// Whether the agent moves its object along the path.
    bool updatePosition = true;
    /// Whether the agent turns its object to face along the path.
    bool updateRotation = true;
    /// Speed along the path when the agent moves its object (m/s).
    float speed = 3.5f;

    template <class V> void Fields(V& v) {
        v("updatePosition", updatePosition);
        v("updateRotation", updateRotation);
        v("speed", speed, kSpeedRange);
    }

    /// Sets the destination and computes the path to it from the object's position;
    /// returns whether a complete path was found.
    bool SetDestination(Vector3 target);
    /// The destination last set, and whether one was set.
    Vector3 Destination() const { return _destination; }
    bool HasDestination() const { return _hasDestination; }
    /// The last path computed (status Invalid and no corners before the first). For an
    /// agent that neither moves nor turns its object it starts where the object stood when
    /// SetDestination or Repath last ran, not where it stands now.
    const NavMeshPath& Path() const { return _path; }
    /// Whether the last path computed is complete.
    bool HasPath() const { return _path.status == NavPathStatus::Complete; }

    /// Recomputes the path from the object's position now (the Navigation system's step
    /// for an agent that moves or turns its object; on request for any agent).
    void Repath();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Navigation;

    Navigation* _navigation = nullptr;  // the system serving this agent while enabled
    Vector3 _destination;
    bool _hasDestination = false;
    NavMeshPath _path;
};

}  // namespace platform
