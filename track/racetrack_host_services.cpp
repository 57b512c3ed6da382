#include "track/racetrack_host_services.h"

#include <stdexcept>

#include "platform/render/mesh.h"
#include "platform/scene/world.h"

namespace {
IRacetrackHostServices* g_services = nullptr;
}  // namespace

RuntimeRacetrackHostServices& RuntimeRacetrackHostServices::Instance() {
    static RuntimeRacetrackHostServices instance;
    return instance;
}

void RuntimeRacetrackHostServices::DestroyObject(platform::Object& o) {
    if (auto* object = dynamic_cast<platform::SceneObject*>(&o)) {
        // World::Destroy of an object already goes at once when the world is not playing.
        object->GetWorld().Destroy(*object);
        return;
    }
    auto* component = dynamic_cast<platform::Component*>(&o);
    if (!component || dynamic_cast<platform::Transform*>(component))
        throw std::invalid_argument(
            "DestroyObject: only a scene object or a component other than a Transform can be "
            "destroyed");
    platform::World& world = component->GetSceneObject().GetWorld();
    // World::Destroy of a component always waits for the end of the frame, which a tool
    // never reaches: a tool removes it now.
    if (world.IsPlaying()) world.Destroy(*component);
    else world.DestroyImmediate(*component);
}

void RuntimeRacetrackHostServices::DestroyObject(std::shared_ptr<platform::Mesh>& mesh) {
    if (!mesh) return;
    const platform::World* world = platform::World::CurrentOrNull();
    if (!world || !world->IsPlaying()) mesh->Clear();
    mesh.reset();
}

void RuntimeRacetrackHostServices::SetTransformParent(platform::Transform& transform, platform::Transform* parent) {
    transform.SetParent(parent, true);
}

IRacetrackHostServices& RacetrackHostServices::Instance() {
    return g_services ? *g_services : RuntimeRacetrackHostServices::Instance();
}

void RacetrackHostServices::SetInstance(IRacetrackHostServices& services) { g_services = &services; }
