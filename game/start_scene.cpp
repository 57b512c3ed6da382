/*
 * Switches off the car controllers and trikes found when Start runs, then polls input on each
 * Update until a new press opens the gate.
 */
#include "game/start_scene.h"

#include "platform/input/input.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "track/racetrack_car_controller.h"
#include "vehicles/trike_vehicle.h"

TRIKE_COMPONENT(StartScene);

void StartScene::SetDriversEnabled(bool enabled) const {
    platform::World& world = GetWorld();
    for (RacetrackCarController* car : world.FindObjectsOfType<RacetrackCarController>()) car->SetEnabled(enabled);
    for (TrikeVehicle* trike : world.FindObjectsOfType<TrikeVehicle>()) trike->SetEnabled(enabled);
}

void StartScene::Start() { SetDriversEnabled(false); }

void StartScene::Update() {
    if (!GetWorld().GetSystem<platform::Input>().AnyKeyDown()) return;
    if (platform::SceneObject* camera = sceneCamera.Get()) camera->SetActive(false);
    SetDriversEnabled(true);
    // Disabling itself ends the polling, so later presses cannot switch drivers back on that were
    // disabled after the start.
    SetEnabled(false);
}
