/*
 * Encodes the picture into memory first and touches the file only once the whole PNG exists. Each
 * failure comes back as text, and the path is quoted and shortened for display.
 */
#include "platform/app/screenshot.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <cstdint>
#include <vector>

#include "platform/fields/quote.h"
#include "platform/storage/file_io.h"

namespace platform {

std::string WritePng(const Image& image, const std::string& path) {
    const std::string shown = Quoted(path, kShownPathMaxChars);
    // A 2 by 2 picture must hold exactly 16 bytes; widening before multiplying keeps large sizes
    // from overflowing int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return fmt::format("cannot write {}: there is no picture to write", shown);
    std::vector<std::uint8_t> png;
    // Appends, so the encoder may deliver its output in several pieces.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0)
        return fmt::format("cannot write {}: the picture could not be encoded", shown);
    const WriteResult written = WriteFileAtomic(path, png);
    return written.Ok() ? std::string() : written.error;
}

}  // namespace platform
