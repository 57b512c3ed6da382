/*
 * Runs one trike from the pointer by calling its ControlInput every frame; a trike named in the
 * fields takes precedence over the one Start looks up on the object.
 */
#include "vehicles/pointer_drive.h"

#include "platform/core/log.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"

TRIKE_COMPONENT(PointerDrive);

void PointerDrive::Start() {
    if (!Trike) Trike = GetComponent<TrikeVehicle>();
    // Said once, here: otherwise the pointer would silently move nothing.
    if (!Trike)
        platform::Log::Warning("PointerDrive on " + platform::Quoted(Name()) +
                               " drives nothing: no Trike is named and there is no TrikeVehicle on the object");
}

void PointerDrive::Update() {
    if (TrikeVehicle* trike = Trike.Get()) trike->ControlInput();
}
