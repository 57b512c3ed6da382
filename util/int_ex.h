// Integer helpers: English ordinals for places ("1st", "22nd", "113th").
#pragma once

#include <string>

struct IntEx {
    /// The decimal digits with "st", "nd", "rd" or "th": "th" when num mod 100 is 11, 12
    /// or 13, else by the last digit (1 "st", 2 "nd", 3 "rd", others "th"). Zero and
    /// negative numbers are the digits alone ("0", "-3").
    static std::string ToOrdinal(int num);
};
