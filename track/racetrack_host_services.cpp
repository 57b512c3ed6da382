#include "track/racetrack_host_services.h"

#include "platform/scene/world.h"

namespace {
IRacetrackHostServices* g_services = nullptr;
}  // namespace

RuntimeRacetrackHostServices& RuntimeRacetrackHostServices::Instance() {
    static RuntimeRacetrackHostServices instance;
    return instance;
}

void RuntimeRacetrackHostServices::DestroyObject(platform::Object& o) {
    // World::Destroy destroys at once when not playing (tools) and at the end of the frame otherwise.
    if (auto* object = dynamic_cast<platform::SceneObject*>(&o)) object->GetWorld().Destroy(*object);
    else if (auto* component = dynamic_cast<platform::Component*>(&o))
        component->GetSceneObject().GetWorld().Destroy(*component);
}

void RuntimeRacetrackHostServices::SetTransformParent(platform::Transform& transform, platform::Transform* parent) {
    transform.SetParent(parent, true);
}

IRacetrackHostServices& RacetrackHostServices::Instance() {
    return g_services ? *g_services : RuntimeRacetrackHostServices::Instance();
}

void RacetrackHostServices::SetInstance(IRacetrackHostServices& services) { g_services = &services; }
