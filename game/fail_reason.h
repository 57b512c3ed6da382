// game: FailReason, why a race failed, with the text the fail screen shows.
#pragma once

#include <optional>
#include <string>

class FailReason {
public:
    FailReason(std::string value, std::optional<std::string> description)
        : _value(std::move(value)), _description(std::move(description)) {}

    /// The text shown on the fail screen.
    const std::string& Value() const { return _value; }
    const std::optional<std::string>& Description() const { return _description; }

    /// Off the track or into an obstacle: "OFF THE TRACK!", no description. A new reason each call.
    static FailReason Crash() { return FailReason("OFF THE TRACK!", std::nullopt); }

    /// Two reasons are the same when their texts are.
    friend bool operator==(const FailReason& a, const FailReason& b) { return a._value == b._value; }

private:
    std::string _value;
    std::optional<std::string> _description;
};
