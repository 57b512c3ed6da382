// ui/protoui: SafeArea, the kit's fitter of a screen's rectangle to the device's safe
// area (clear of the notch, the rounded corners and the home bar). It sets the anchors of
// its rectangle to the safe area in shares of the screen whenever the safe area, the
// screen size or the orientation change; either axis can be left to the full screen.
// It belongs on an element directly under a canvas, with zero size delta and position.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/fields.h"
#include "platform/scene/object.h"
#include "platform/ui/rect_transform.h"

namespace QuorvikProtoUI::Core {

class SafeArea : public platform::Behaviour {
public:
    /// Keep the full screen's width (or height) instead of the safe area's.
    bool ignoreHorizontal = false;
    bool ignoreVertical = false;

    template <class V> void Fields(V& v) {
        v("ignoreHorizontal", ignoreHorizontal);
        v("ignoreVertical", ignoreVertical);
    }

    void Start() override;
    void Update() override;

private:
    // Applies the safe area when it, the screen size or the orientation changed.
    void Refresh();

    platform::Ref<platform::RectTransform> _panel;
    platform::UIRect _lastSafeArea;
    int _lastScreenWidth = 0;
    int _lastScreenHeight = 0;
    bool _lastPortrait = true;
    bool _applied = false;
};

}  // namespace QuorvikProtoUI::Core
