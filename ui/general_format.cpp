#include "ui/general_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

namespace {

// Significant digits of the general format of a single-precision number.
constexpr int kDigits = 7;

}  // namespace

std::string FormatGeneral7(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0";

    // The float's exact decimal digits (far more than it needs), rounded to seven
    // significant digits here rather than by printf: an exact half goes away from zero,
    // as people round by hand (1234568.5 shows as 1234569), where printf would take it to
    // the even digit, and every C library gives the same text. The exponent is the one after
    // rounding, so 0.000099999997 shows as 0.0001.
    char buffer[64] = {};
    std::snprintf(buffer, sizeof buffer, "%.40e", static_cast<double>(value));
    const std::string text = buffer;
    const bool negative = text[0] == '-';
    const size_t first = negative ? 1 : 0;
    const std::string exact = text.substr(first, 1) + text.substr(first + 2, 40);
    int exponent = std::atoi(text.c_str() + text.find('e') + 1);
    std::string digits = exact.substr(0, kDigits);
    if (exact[kDigits] >= '5') {
        int i = kDigits - 1;
        for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) digits[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            digits[static_cast<size_t>(i)]++;
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent > -5 && exponent < 7) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const auto whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += '.';
                out += digits.substr(whole);
            }
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
}

std::string FormatRaceTime(float seconds) {
    // Rounded half away from zero to whole milliseconds, in double so that every float
    // time keeps its milliseconds exact.
    constexpr double kMaxMilliseconds = 99999999999.0;
    double ms = std::floor(static_cast<double>(seconds) * 1000.0 + 0.5);
    if (!(ms > 0)) ms = 0;  // negative, zero and NaN
    if (ms > kMaxMilliseconds) ms = kMaxMilliseconds;
    const auto total = static_cast<long long>(ms);
    return fmt::format("{:02}:{:03}", total / 1000, total % 1000);
}
