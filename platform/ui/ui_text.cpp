#include "platform/ui/ui_text.h"

#include <fmt/format.h>

#include "platform/scene/registry.h"

namespace platform {

TRIKE_COMPONENT(UIText);

void UIText::CheckFields(FieldReadContext& ctx) const {
    if (!(fontSize > 0.0f)) ctx.Fail(fmt::format("fontSize {} must be above 0", fontSize));
}

Vector2 UIText::PreferredSize() const { return {}; }

std::string UIText::StripMarkup(const std::string& text) { return text; }

}  // namespace platform
