// platform/fields: the names of an enumeration's values, so that files and printouts say
// "Loop" instead of 1. The room that owns an enumeration names its values right after it,
// at global scope, with the qualified type name and the plain value names:
//
//     enum class RacetrackMeshOverrunOption { Extrapolate = 0, Loop = 1 };
//     TRIKE_ENUM_NAMES(RacetrackMeshOverrunOption, Extrapolate, Loop);
//     TRIKE_ENUM_NAMES(Gearbox::Gear, Reverse, Neutral, Drive);   // e.g. one nested in a class
//
// The values keep whatever numbers the enumeration gives them. A value left out of the
// list has no name: it is refused when read and written as its number. An enumeration
// used as a field without names does not compile (see fields.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

/// Specialised by TRIKE_ENUM_NAMES; the primary template means "no names".
template <class E> struct EnumNames { static constexpr bool kDefined = false; };

/// Splits the stringised value list "A, B, C" into its N names (a trailing comma is fine).
template <std::size_t N> constexpr std::array<std::string_view, N> SplitEnumNames(std::string_view text) {
    std::array<std::string_view, N> names{};
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ',') continue;
        std::string_view name = text.substr(start, i - start);
        start = i + 1;
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name.empty()) continue;
        // Unreachable for a list the compiler accepted as values; a throw here stops compilation.
        if (count == N) throw "more names than values";
        names[count++] = name;
    }
    return names;
}

/// No name given twice (values may repeat: an alias reads by either name, writes by the first).
template <std::size_t N> constexpr bool EnumNamesDistinct(const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (names[i] == names[j]) return false;
    return true;
}

template <class E> inline constexpr bool kHasEnumNames = EnumNames<E>::kDefined;

/// The name of a value, or empty when the value has none.
template <class E> constexpr std::string_view EnumName(E value) {
    using Names = EnumNames<E>;
    for (std::size_t i = 0; i < Names::kCount; ++i)
        if (Names::kValues[i] == value) return Names::kNames[i];
    return {};
}

/// The value of a name (exact, case-sensitive), or none.
template <class E> constexpr std::optional<E> EnumFromName(std::string_view name) {
    using Names = EnumNames<E>;
    for (std::size_t i = 0; i < Names::kCount; ++i)
        if (Names::kNames[i] == name) return Names::kValues[i];
    return std::nullopt;
}

/// Longest list of names a message spells out; longer enumerations end with "…".
inline constexpr std::size_t kEnumNamesListed = 32;

/// "Extrapolate, Loop": the names for a message.
template <class E> std::string EnumNameList() {
    using Names = EnumNames<E>;
    std::string list;
    const std::size_t listed = std::min(Names::kCount, kEnumNamesListed);
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) list += ", ";
        list += Names::kNames[i];
    }
    if (Names::kCount > kEnumNamesListed) list += ", …";
    return list;
}

}  // namespace platform

/// Names the values of an enumeration (see the top of this file). Use at global scope.
#define TRIKE_ENUM_NAMES(Type, ...)                                                                  \
    template <> struct platform::EnumNames<Type> {                                                   \
        using enum Type;                                                                             \
        static constexpr bool kDefined = true;                                                       \
        static constexpr std::string_view kTypeName = #Type;                                         \
        static constexpr Type kValues[] = {__VA_ARGS__};                                             \
        static constexpr std::size_t kCount = sizeof(kValues) / sizeof(kValues[0]);                  \
        static constexpr std::array<std::string_view, kCount> kNames =                               \
            ::platform::SplitEnumNames<kCount>(#__VA_ARGS__);                                        \
        static_assert(::platform::EnumNamesDistinct(kNames), "TRIKE_ENUM_NAMES lists a name twice"); \
    }
