// Command-line parsing for the executables: flags with or without a value, refused
// with one clear line when unknown, missing a value, or out of range.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

/// A bad command line; what() is the one-line message for the user.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommandLine {
public:
    /// Declares a flag ("--frames"); takesValue says whether it is followed by a value.
    CommandLine& Flag(const std::string& name, bool takesValue, std::string help);
    /// Parses argv (without argv[0]); throws CommandLineError. Positional arguments are kept in order.
    void Parse(const std::vector<std::string>& args);

    bool Has(const std::string& name) const { return _values.count(name) > 0; }
    std::optional<std::string> Value(const std::string& name) const;
    /// The flag's value as a whole number in [min, max]; fallback when absent.
    int64_t Integer(const std::string& name, int64_t fallback, int64_t min, int64_t max) const;
    const std::vector<std::string>& Positional() const { return _positional; }
    /// One line per flag, for --help.
    std::string Help() const;

private:
    struct FlagInfo {
        bool takesValue = false;
        std::string help;
    };
    std::map<std::string, FlagInfo> _flags;
    std::vector<std::string> _order;
    std::map<std::string, std::string> _values;
    std::vector<std::string> _positional;
};

}  // namespace platform
