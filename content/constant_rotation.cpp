/*
 * Scales the turn by frame time, so speed holds at any frame rate.
 */
#include "content/constant_rotation.h"

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(ConstantRotation);

void ConstantRotation::Update() { GetTransform().Rotate(axis, speed * GetWorld().GetTime().DeltaTime()); }
