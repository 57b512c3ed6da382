/*
 * Gathers pointer and key changes in one pending frame, which Poll copies out. Held states carry
 * over to later frames, while the marks of a change are cleared by the poll that reports them, so
 * a change is reported once.
 */
#include "platform/input/scripted_input.h"

#include <stdexcept>
#include <string>

namespace platform {
namespace {

// None and out-of-range values, Count included, must not become bit indexes.
bool IsKey(KeyCode key) { return key != KeyCode::None && static_cast<std::size_t>(key) < kKeyCodeCount; }

}  // namespace

void ScriptedInput::Press() {
    if (_frame.pointerHeld) return;
    _frame.pointerHeld = true;
    _frame.pointerWentDown = true;
}

void ScriptedInput::Release() {
    if (!_frame.pointerHeld) return;
    _frame.pointerHeld = false;
    _frame.pointerWentUp = true;
}

void ScriptedInput::PressKey(KeyCode key) {
    if (!IsKey(key)) return;
    const auto i = static_cast<std::size_t>(key);
    if (_frame.keysHeld.test(i)) return;
    _frame.keysHeld.set(i);
    _frame.keysWentDown.set(i);
}

void ScriptedInput::ReleaseKey(KeyCode key) {
    if (!IsKey(key)) return;
    _frame.keysHeld.reset(static_cast<std::size_t>(key));
}

void ScriptedInput::SetScreenSize(int width, int height) {
    // Checked before either side is written, so a refused call keeps the old size.
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("screen size must be positive, got " + std::to_string(width) + "x" +
                                    std::to_string(height));
    _frame.screenWidth = width;
    _frame.screenHeight = height;
}

InputFrame ScriptedInput::Poll() {
    InputFrame out = _frame;
    _frame.pointerWentDown = false;
    _frame.pointerWentUp = false;
    _frame.keysWentDown.reset();
    return out;
}

}  // namespace platform
