#include "vehicles/pointer_drive.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(PointerDrive);

void PointerDrive::Start() {
    if (!Trike) Trike = GetComponent<TrikeVehicle>();
}

void PointerDrive::Update() {
    if (TrikeVehicle* trike = Trike.Get()) trike->ControlInput();
}
