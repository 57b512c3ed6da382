/*
 * Spells a place by adding a suffix to the digits.
 */
#include "util/int_ex.h"

std::string IntEx::ToOrdinal(int num) {
    std::string digits = std::to_string(num);
    if (num <= 0) return digits;
    const int lastTwo = num % 100;
    // Tested before the last digit: 111 becomes "111th", while 121 becomes "121st".
    if (lastTwo == 11 || lastTwo == 12 || lastTwo == 13) return digits + "th";
    switch (num % 10) {
        case 1: return digits + "st";
        case 2: return digits + "nd";
        case 3: return digits + "rd";
        default: return digits + "th";
    }
}
