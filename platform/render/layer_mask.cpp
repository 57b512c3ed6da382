/*
 * Converts a LayerMask to and from JSON: reading takes a list of layer numbers or one integer,
 * while writing gives the plain number, which reads back unchanged.
 */
#include "platform/render/layer_mask.h"

#include <fmt/format.h>

#include "platform/fields/fields.h"

void platform::FieldCodec<platform::LayerMask>::Read(const Json& json, LayerMask& value, FieldReadContext& ctx) {
    if (json.is_array()) {
        // Filled apart from value, which is set only after the whole list; [0, 4, 9] gives 1 + 16
        // + 512 = 529, and an empty list gives no layers.
        LayerMask mask;
        for (const Json& layer : json) {
            if (!layer.is_number_integer() || layer.get<int64_t>() < 0 || layer.get<int64_t>() > 31)
                ctx.Fail("a layer mask lists layer numbers from 0 to 31");
            mask = mask.With(static_cast<int>(layer.get<int64_t>()));
        }
        value = mask;
        return;
    }
    if (json.is_number_integer()) {
        const int64_t n = json.get<int64_t>();
        // -1 is the usual way to write "every layer".
        if (n == -1) {
            value = LayerMask::Everything();
            return;
        }
        // Checked before the cast to 32 bits, which would turn 4294967296 into 0.
        if (n >= 0 && n <= 0xFFFFFFFFLL) {
            value = LayerMask{static_cast<uint32_t>(n)};
            return;
        }
    }
    ctx.Fail("a layer mask is a number from 0 to 4294967295 (or -1 for every layer) or a list of layers");
}

platform::Json platform::FieldCodec<platform::LayerMask>::Write(const LayerMask& value, FieldWriteContext&) {
    return Json(value.bits);
}

std::string platform::FieldCodec<platform::LayerMask>::Print(const LayerMask& value) {
    return fmt::format("0x{:08X}", value.bits);
}
