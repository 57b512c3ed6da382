// Must not compile: a field type without a codec (tests/CMakeLists.txt checks the message).
#include "platform/fields/fields.h"

struct Opaque {
    int secret = 0;
};

struct Holder {
    Opaque opaque;
    template <class V> void Fields(V& v) { v("opaque", opaque); }
};

int main() {
    Holder holder;
    platform::FieldWriteContext ctx;
    platform::FieldWriter writer(ctx);
    holder.Fields(writer);
}
