// Must not compile: an enumeration used as a field without names (tests/CMakeLists.txt
// checks the message).
#include "platform/fields/fields.h"

enum class Colour { Red, Green };

struct Holder {
    Colour colour = Colour::Red;
    template <class V> void Fields(V& v) { v("colour", colour); }
};

int main() {
    Holder holder;
    platform::FieldWriteContext ctx;
    platform::FieldWriter writer(ctx);
    holder.Fields(writer);
}
