#include "util/input_ex.h"

#include "platform/input/input.h"
#include "platform/scene/world.h"

using platform::Vector3;

namespace {

// The input of the world the game runs in (these helpers belong to no object).
const platform::Input& CurrentInput() { return platform::World::Current().GetSystem<platform::Input>(); }

}  // namespace

Vector3 InputEx::GetMousePos() {
    const platform::Input& input = CurrentInput();
    const Vector3 p = input.PointerPosition();
    const auto width = static_cast<float>(input.ScreenWidth());
    const auto height = static_cast<float>(input.ScreenHeight());
    return {2.0f * (p.x / width - 0.5f), 2.0f * (p.y / height - 0.5f), 2.0f * p.z};
}

Vector3 InputEx::GetAxis() {
    if (CurrentInput().PointerWentDown()) lastPos = GetMousePos();
    return GetMousePos() - lastPos;
}
