#include "ui/protoui/level_progress.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/mathf.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace QuorvikProtoUI::Core {

using platform::Mathf;

float MultiImageProgressbar::WidthOf(const platform::UIImage& image) {
    const platform::RectTransform* rect = image.Rect();
    if (!rect) return 0.0f;
    return rect->Resolved() ? rect->Size().x : rect->sizeDelta.x;
}

void MultiImageProgressbar::Measure() {
    _measured = true;
    _totalWidth = 0.0f;
    for (const auto& image : images)
        if (image) _totalWidth += WidthOf(*image);
}

void MultiImageProgressbar::Start() {
    Measure();
    SetValue(0);
}

void MultiImageProgressbar::SetValue(float v) {
    // A bar told its value before its first frame measures itself then; one whose images
    // have no width yet (none laid out) measures again until they have.
    if (!_measured || _totalWidth <= 0) Measure();
    // With no width at all, every live image takes an equal share; an unset or destroyed
    // one is skipped and takes none.
    const auto live = std::count_if(images.begin(), images.end(), [](const auto& ref) { return ref.Get() != nullptr; });
    const float equalShare = live > 0 ? 1.0f / static_cast<float>(live) : 0.0f;
    float s = 0.0f;
    for (const auto& ref : images) {
        platform::UIImage* image = ref.Get();
        if (!image) continue;
        const float w = _totalWidth > 0 ? WidthOf(*image) / _totalWidth : equalShare;
        // An image of no width is full once the value has reached it.
        image->fillAmount = w > 0 ? Mathf::Clamp01((v - s) / w) : (v > s ? 1.0f : 0.0f);
        s += w;
    }
}

void LevelProgress::SetLevel(int value) {
    if (levelText) levelText->text = fmt::format("Level {}", value);
}

void LevelProgress::SetProgress01(float value) {
    if (progressbar) progressbar->SetValue(Mathf::Clamp01(value));
}

}  // namespace QuorvikProtoUI::Core

TRIKE_COMPONENT(QuorvikProtoUI::Core::ProgressbarBase);
TRIKE_COMPONENT(QuorvikProtoUI::Core::MultiImageProgressbar);
TRIKE_COMPONENT(QuorvikProtoUI::Core::LevelProgress);
