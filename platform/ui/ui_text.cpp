#include "platform/ui/ui_text.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas_system.h"

namespace platform {

TRIKE_COMPONENT(UIText);

namespace {

// The rich-text tags taken out of shown text; those with a value take "=" and any value.
constexpr std::array<std::string_view, 6> kTags = {"color", "b", "i", "size", "u", "s"};

// Length of the tag starting at text[at] ('<'), or 0 when no known tag starts there.
size_t TagLength(std::string_view text, size_t at) {
    const size_t close = text.find('>', at);
    if (close == std::string_view::npos) return 0;
    std::string_view inner = text.substr(at + 1, close - at - 1);
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    const size_t eq = inner.find('=');
    const std::string_view name = inner.substr(0, eq);
    for (const std::string_view tag : kTags) {
        if (name != tag) continue;
        // A closing or plain tag has no value; a value has no '<' in it.
        if (eq == std::string_view::npos || inner.find('<') == std::string_view::npos) return close - at + 1;
    }
    return 0;
}

}  // namespace

void UIText::CheckFields(FieldReadContext& ctx) const {
    if (!(fontSize > 0.0f)) ctx.Fail(fmt::format("fontSize {} must be above 0", fontSize));
}

Vector2 UIText::PreferredSize() const {
    CanvasSystem* system = GetWorld().FindSystem<CanvasSystem>();
    const Font* font = system ? system->GetFont(fontStyle) : nullptr;
    if (!font) return {};
    return font->Measure(ShownText(), fontSize);
}

std::string UIText::StripMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (const size_t n = TagLength(text, i)) {
                i += n;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

}  // namespace platform
