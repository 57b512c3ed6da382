#include "util/input_ex.h"

#include "platform/input/input.h"
#include "platform/input/screen.h"

using platform::Vector3;

Vector3 InputEx::GetMousePos() {
    const Vector3 p = platform::Input::PointerPosition();
    const auto width = static_cast<float>(platform::Screen::Width());
    const auto height = static_cast<float>(platform::Screen::Height());
    return {2.0f * (p.x / width - 0.5f), 2.0f * (p.y / height - 0.5f), 2.0f * p.z};
}

Vector3 InputEx::GetAxis() {
    if (platform::Input::PointerWentDown()) lastPos = GetMousePos();
    return GetMousePos() - lastPos;
}
