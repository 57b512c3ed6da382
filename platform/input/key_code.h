// Keyboard keys the game can ask about, by code or by name. Only the keys some
// behaviour or debug shortcut reads are listed; the window backend maps its own
// key symbols onto these and ignores the rest.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Count  // not a key: the number of codes
};

inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

/// The code for a key name: "a" … "z", "0" … "9", "space", "return", "escape",
/// "backspace", "tab", "up", "down", "left", "right", "left shift", "right shift",
/// "left ctrl", "right ctrl", "left alt", "right alt" (lower case, as written here).
/// Nothing for any other text.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

/// The name KeyCodeFromName accepts for a code; "none" for KeyCode::None.
std::string_view KeyName(KeyCode code);

}  // namespace platform
