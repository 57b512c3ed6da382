/*
 * Flags are declared first; Parse then sorts the arguments into option values and positional ones,
 * and the lookups read what it stored. Parse checks names and whether a value belongs to them,
 * while number syntax and range are checked only when Integer is asked. Bad input leaves as a
 * CommandLineError that names the option.
 */
#include "platform/app/command_line.h"

#include <cerrno>
#include <cstdlib>

#include "platform/fields/quote.h"

namespace platform {

CommandLine& CommandLine::Flag(const std::string& name, bool takesValue, std::string help) {
    _flags[name] = {takesValue, std::move(help)};
    _order.push_back(name);
    return *this;
}

void CommandLine::Parse(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            _positional.push_back(a);
            continue;
        }
        std::string name = a, value;
        bool inlineValue = false;
        // The first equals sign splits, so --name=a=b gives the value a=b.
        if (size_t eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        auto flag = _flags.find(name);
        if (flag == _flags.end()) throw CommandLineError("unknown option " + Quoted(name) + " (see --help)");
        if (flag->second.takesValue) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) throw CommandLineError("option " + Quoted(name) + " needs a value");
                // Takes the next argument whatever it looks like, even one with leading dashes,
                // and skips it in the loop.
                value = args[++i];
            }
        } else if (inlineValue) {
            throw CommandLineError("option " + Quoted(name) + " takes no value");
        }
        // A flag without a value stores an empty string, enough for Has; a repeated option keeps
        // its last value.
        _values[name] = value;
    }
}

std::optional<std::string> CommandLine::Value(const std::string& name) const {
    auto it = _values.find(name);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

int64_t CommandLine::Integer(const std::string& name, int64_t fallback, int64_t min, int64_t max) const {
    auto v = Value(name);
    if (!v) return fallback;
    // strtoll sets errno on overflow but does not clear it, so an older ERANGE would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(v->c_str(), &end, 10);
    // Empty text needs its own test: strtoll stops at once on the terminator, which looks like a
    // complete parse.
    if (v->empty() || *end != '\0' || errno == ERANGE)
        throw CommandLineError("option " + Quoted(name) + " needs a whole number, got " + Quoted(*v));
    if (n < min || n > max)
        throw CommandLineError("option " + Quoted(name) + " must be between " + std::to_string(min) + " and " +
                               std::to_string(max) + ", got " + Quoted(*v));
    return n;
}

std::string CommandLine::Help() const {
    std::string out;
    for (auto& name : _order) {
        const FlagInfo& s = _flags.at(name);
        out += "  " + name + (s.takesValue ? " VALUE" : "") + "\n      " + s.help + "\n";
    }
    return out;
}

}  // namespace platform
