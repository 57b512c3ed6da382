// ui/protoui: LevelProgress, the level number and the race's progress bar, and the bars
// it can drive: ProgressbarBase (any bar that shows a share from 0 to 1) and
// MultiImageProgressbar (segments laid side by side that fill one after the other).
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace QuorvikProtoUI::Core {

/// A bar showing a share from 0 (empty) to 1 (full); the base shows nothing.
class ProgressbarBase : public platform::Behaviour {
public:
    virtual void SetValue(float /*v*/) {}
};

/// Fillable images side by side, left to right: as the value goes from 0 to 1 each image
/// fills in turn over its share of the total width (its width / the sum of the widths).
class MultiImageProgressbar : public ProgressbarBase {
public:
    std::vector<platform::Ref<platform::UIImage>> images;

    template <class V> void Fields(V& v) { v("images", images); }

    void Start() override;
    void SetValue(float v) override;

    /// The sum of the images' widths, canvas units, as measured (0 before).
    float TotalWidth() const { return _totalWidth; }

private:
    // Sums the widths: laid-out sizes once the canvas has resolved them, the widths the
    // layout asks for before that.
    void Measure();
    static float WidthOf(const platform::UIImage& image);

    float _totalWidth = 0.0f;
    bool _measured = false;
};

class LevelProgress : public platform::Behaviour {
public:
    platform::Ref<ProgressbarBase> progressbar;
    platform::Ref<platform::UIText> levelText;

    template <class V> void Fields(V& v) {
        v("progressbar", progressbar);
        v("levelText", levelText);
    }

    /// Shows "Level {value}".
    virtual void SetLevel(int value);
    /// Fills the bar with the value clamped to [0, 1].
    virtual void SetProgress01(float value);
};

}  // namespace QuorvikProtoUI::Core
