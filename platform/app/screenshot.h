// Screenshots: a drawn frame written as a PNG file, replacing the file whole (a crash
// mid-write leaves the previous file).
#pragma once

#include <string>

#include "platform/render/render_backend.h"

namespace platform {

/// Writes image to path as PNG; empty on success, else a one-line message naming the file.
std::string WritePng(const Image& image, const std::string& path);

}  // namespace platform
