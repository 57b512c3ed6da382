// ui: ScreenImage, the canvas image as the game's screen files write it. It is the
// engine's UIImage with the image's kind read from "imageType": a component's "type" key
// in a scene file names the component itself, so the engine image's own "type" field
// cannot be written in a file.
#pragma once

#include "platform/scene/fields.h"
#include "platform/ui/ui_image.h"

class ScreenImage : public platform::UIImage {
public:
    template <class V> void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("raycastTarget", raycastTarget);
        v("imageType", type);
        v("fillMethod", fillMethod);
        v("fillAmount", fillAmount);
        v("fillOrigin", fillOrigin);
        v("fillClockwise", fillClockwise);
        v("cornerRadius", cornerRadius);
    }
};
