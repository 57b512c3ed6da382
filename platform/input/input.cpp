/*
 * Holds one input record per frame and answers queries from it. Latch replaces the record and
 * drops the pointer claim, so a claim must come after it in the same frame. Key lookups by name
 * resolve to a code and then share the lookup by code.
 */
#include "platform/input/input.h"

#include <stdexcept>
#include <string>

namespace platform {
namespace {

std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }

}  // namespace

Vector3 Input::PointerPosition() const {
    const Vector2 p = _frame.pointerPosition;
    return {p.x, p.y, 0.0f};
}

bool Input::AnyKeyDown() const { return PointerWentDown() || _frame.keysWentDown.any(); }

// The range check comes before test(), which throws std::out_of_range for an index past the
// bitset.
bool Input::GetKey(KeyCode key) const {
    return key != KeyCode::None && Index(key) < kKeyCodeCount && _frame.keysHeld.test(Index(key));
}

bool Input::GetKey(std::string_view name) const {
    const std::optional<KeyCode> key = KeyCodeFromName(name);
    if (!key) throw std::invalid_argument("unknown key name '" + std::string(name) + "'");
    return GetKey(*key);
}

bool Input::GetKeyDown(KeyCode key) const {
    return key != KeyCode::None && Index(key) < kKeyCodeCount && _frame.keysWentDown.test(Index(key));
}

void Input::Latch() {
    // No source: nothing happens, and the screen keeps its size.
    InputFrame next = _source ? _source->Poll() : InputFrame{};
    _claimed = false;
    // Without this, an empty record's default 540 by 960 would replace the size already in use.
    if (!_source || next.screenWidth <= 0 || next.screenHeight <= 0) {
        next.screenWidth = _frame.screenWidth;
        next.screenHeight = _frame.screenHeight;
    }
    _frame = next;
}

}  // namespace platform
