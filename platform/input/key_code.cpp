/*
 * Maps key codes to names and back through one shared table, built on the first lookup and then
 * kept for the life of the program. A code is used directly as the index and a name is searched
 * for in code order, so names must be unique for the two directions to agree.
 */
#include "platform/input/key_code.h"

#include <array>
#include <string>
#include <utility>

namespace platform {
namespace {

// Names of every code, indexed by the code's value.
const std::array<std::string, kKeyCodeCount>& Names() {
    static const std::array<std::string, kKeyCodeCount> names = [] {
        // A code added to the enum needs an entry here: without one its name stays an empty
        // string, which an empty query would then match.
        std::array<std::string, kKeyCodeCount> n;
        n[static_cast<std::size_t>(KeyCode::None)] = "none";
        // Relies on A to Z standing together in the enum: A is 1, so i = 2 puts "c" at index 3.
        for (int i = 0; i < 26; ++i)
            n[static_cast<std::size_t>(KeyCode::A) + i] = std::string(1, static_cast<char>('a' + i));
        for (int i = 0; i < 10; ++i)
            n[static_cast<std::size_t>(KeyCode::Alpha0) + i] = std::string(1, static_cast<char>('0' + i));
        const std::pair<KeyCode, const char*> named[] = {
            {KeyCode::Space, "space"},
            {KeyCode::Return, "return"},
            {KeyCode::Escape, "escape"},
            {KeyCode::Backspace, "backspace"},
            {KeyCode::Tab, "tab"},
            {KeyCode::UpArrow, "up"},
            {KeyCode::DownArrow, "down"},
            {KeyCode::LeftArrow, "left"},
            {KeyCode::RightArrow, "right"},
            {KeyCode::LeftShift, "left shift"},
            {KeyCode::RightShift, "right shift"},
            {KeyCode::LeftControl, "left ctrl"},
            {KeyCode::RightControl, "right ctrl"},
            {KeyCode::LeftAlt, "left alt"},
            {KeyCode::RightAlt, "right alt"},
        };
        for (const auto& [code, name] : named) n[static_cast<std::size_t>(code)] = name;
        return n;
    }();
    return names;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    const auto& names = Names();
    // "none" is not a key one can hold, so it is not a valid name to ask for.
    for (std::size_t i = 1; i < names.size(); ++i)
        if (names[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

std::string_view KeyName(KeyCode code) {
    // Values past the last key, Count included, give "none" instead of reading outside the table.
    const auto index = static_cast<std::size_t>(code);
    return index < kKeyCodeCount ? std::string_view(Names()[index]) : std::string_view("none");
}

}  // namespace platform
