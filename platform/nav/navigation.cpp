/*
 * Holds the mesh of the running level, answers path queries from it and moves agents along their
 * paths. NavMeshData gets the mesh from the asset cache or from disk when enabled and hands it to
 * the world's Navigation; agents enter themselves there when enabled and leave when disabled. In
 * each physics phase, Navigation gives every agent that moves or turns its object a new path from
 * where the object stands, then walks it along the corners.
 */
#include "platform/nav/navigation.h"

#include "platform/core/log.h"
#include "platform/core/quaternion.h"
#include "platform/fields/quote.h"
#include "platform/nav/nav_mesh_file.h"
#include "platform/scene/asset_cache.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace platform {

TRIKE_COMPONENT(NavMeshData);
TRIKE_COMPONENT(NavMeshAgent);

namespace {

// Closer than this (m) to a corner, an agent moving its object goes on to the next one.
constexpr float kCornerReached = 0.01f;

}  // namespace

void Navigation::SetMesh(std::shared_ptr<const NavMesh> mesh) { _mesh = std::move(mesh); }

// Without a mesh the path is cleared, so a caller who reuses it never sees corners of an earlier
// query.
bool Navigation::CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) const {
    if (!_mesh) {
        path.Clear();
        return false;
    }
    return _mesh->CalculatePath(source, target, path);
}

NavMeshHit Navigation::FindNearest(Vector3 point) const { return _mesh ? _mesh->FindNearest(point) : NavMeshHit{}; }

void Navigation::AddAgent(NavMeshAgent& agent) { _agents.Add(agent); }
void Navigation::RemoveAgent(const NavMeshAgent& agent) { _agents.Remove(agent); }

void Navigation::Step(World& /*world*/, FramePhase phase, float dt) {
    if (phase != FramePhase::Physics) return;
    _agents.ForEach([&](NavMeshAgent& agent) {
        // An agent that neither moves nor turns its object keeps the path it has: nothing
        // here would read a fresh one, and its owner repaths when it needs to.
        if (!agent.HasDestination() || (!agent.updatePosition && !agent.updateRotation)) return;
        agent.Repath();
        if (!agent.HasPath()) return;
        // Walk the corners after the start for speed × dt metres.
        Transform& transform = agent.GetTransform();
        // The start corner is the object's position moved onto the mesh, so an object beside the
        // mesh is set on it even when the budget is zero.
        Vector3 position = agent.Path().corners.front();
        Vector3 heading;
        // Metres left for this step. At 10 m/s and 0.02 s it is 0.2 m: with a corner 0.15 m away,
        // the remaining 0.05 m go towards the next one.
        float budget = agent.updatePosition ? agent.speed * dt : 0.0f;
        for (size_t i = 1; i < agent.Path().corners.size(); ++i) {
            const Vector3 corner = agent.Path().corners[i];
            const Vector3 toCorner = corner - position;
            const float distance = toCorner.Magnitude();
            // Also keeps the division by distance below away from zero.
            if (distance <= kCornerReached) continue;
            // The first corner not yet reached sets the heading, and later ones leave it alone.
            // This comes before the budget test so that an agent that only turns still gets one.
            if (heading.SqrMagnitude() == 0) heading = toCorner;
            if (budget <= 0) break;
            const float step = budget < distance ? budget : distance;
            position = position + toCorner * (step / distance);
            budget -= step;
        }
        if (agent.updatePosition) transform.SetPosition(position);
        // Height is dropped so the object stays level on slopes; a purely vertical heading gives
        // no direction, and the rotation is kept.
        const Vector3 flat(heading.x, 0, heading.z);
        if (agent.updateRotation && flat.SqrMagnitude() > 0) transform.SetRotation(Quaternion::LookRotation(flat));
    });
}

void NavMeshData::OnEnable() {
    _loaded.reset();
    _problem.clear();
    World& world = GetWorld();
    // A tool's world edits the level and navigates nothing: the file is not read there.
    if (!world.IsPlaying()) return;
    std::string path;
    if (file.empty()) {
        _problem = "no navigation file is named";
    } else if (!AssetPathStaysBelow(file)) {
        _problem = "the navigation file path " + Quoted(file) + " must be relative and stay below the asset directory";
    } else {
        path = AssetPlace{&world.Assets(), world.AssetDirectory()}.FileOf(file);
        if (auto cached = world.Assets().Find<NavMesh>(path)) {
            _loaded = std::move(cached);
        } else {
            try {
                std::shared_ptr<NavMesh> read = ReadNavMeshFile(path);
                // Only a successful read enters the cache, so after a failure the next enable
                // tries the file again.
                world.Assets().Add(path, file, read);
                _loaded = std::move(read);
            } catch (const NavMeshFileError& e) {
                _problem = e.what();
            }
        }
    }
    if (!_loaded) {
        Log::Warning("navigation: no mesh for this level: " + _problem);
        return;
    }
    if (Navigation* navigation = world.FindSystem<Navigation>()) navigation->SetMesh(_loaded);
}

void NavMeshData::OnDisable() {
    Navigation* navigation = GetWorld().FindSystem<Navigation>();
    // Takes the mesh away only if it is still the one set here, not one that replaced it since.
    if (navigation && _loaded && navigation->Mesh() == _loaded) navigation->SetMesh(nullptr);
}

// The destination stays set even when no path is found, so Step can try again later.
bool NavMeshAgent::SetDestination(Vector3 target) {
    _destination = target;
    _hasDestination = true;
    Repath();
    return HasPath();
}

void NavMeshAgent::Repath() {
    // The lookup serves an agent that is not enabled, whose cached pointer is null.
    const Navigation* navigation = _navigation ? _navigation : GetWorld().FindSystem<Navigation>();
    if (!navigation || !_hasDestination) {
        _path.Clear();
        return;
    }
    navigation->CalculatePath(GetTransform().Position(), _destination, _path);
}

void NavMeshAgent::OnEnable() {
    _navigation = GetWorld().FindSystem<Navigation>();
    if (_navigation) _navigation->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    // Uses the pointer kept from OnEnable, so the agent leaves the same Navigation it joined.
    if (_navigation) _navigation->RemoveAgent(*this);
    _navigation = nullptr;
}

}  // namespace platform
