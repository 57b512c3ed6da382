#include "platform/input/input.h"

#include <stdexcept>
#include <string>

namespace platform {
namespace {

InputFrame& Current() {
    static InputFrame frame;
    return frame;
}

std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }

}  // namespace

Vector3 Input::PointerPosition() {
    const Vector2 p = Current().pointerPosition;
    return {p.x, p.y, 0.0f};
}

bool Input::PointerWentDown() { return Current().pointerWentDown; }
bool Input::PointerHeld() { return Current().pointerHeld; }
bool Input::PointerWentUp() { return Current().pointerWentUp; }
bool Input::AnyKeyDown() { return Current().pointerWentDown || Current().keysWentDown.any(); }

bool Input::GetKey(KeyCode key) {
    return key != KeyCode::None && Index(key) < kKeyCodeCount && Current().keysHeld.test(Index(key));
}

bool Input::GetKey(std::string_view name) {
    const std::optional<KeyCode> key = KeyCodeFromName(name);
    if (!key) throw std::invalid_argument("unknown key name '" + std::string(name) + "'");
    return GetKey(*key);
}

bool Input::GetKeyDown(KeyCode key) {
    return key != KeyCode::None && Index(key) < kKeyCodeCount && Current().keysWentDown.test(Index(key));
}

const InputFrame& Input::CurrentFrame() { return Current(); }

void Input::Latch(InputSource& source) {
    InputFrame next = source.Poll();
    if (next.screenWidth <= 0 || next.screenHeight <= 0) {
        next.screenWidth = Current().screenWidth;
        next.screenHeight = Current().screenHeight;
    }
    Current() = next;
}

void Input::Reset() { Current() = InputFrame{}; }

}  // namespace platform
