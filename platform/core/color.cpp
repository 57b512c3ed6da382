/*
 * Prints both colour types in the same text form.
 */
#include "platform/core/color.h"

#include <ostream>

namespace platform {

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

std::ostream& operator<<(std::ostream& os, const Color32& c) {
    // Without the int casts the stream would print characters: a channel of 65 would show as A.
    return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

}  // namespace platform
