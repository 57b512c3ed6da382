// A headless world with a canvas, and helpers to add elements to it, for the canvas
// room's tests.
#pragma once

#include <string>

#include "platform/render/render_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_world.h"

namespace trike_test {

struct UiWorld {
    UiWorld() {
        input.SetScreenSize(540, 960);
        world.Step();
    }

    platform::CanvasSystem& Canvases() { return world.world.GetSystem<platform::CanvasSystem>(); }
    platform::RenderSystem& Render() { return world.world.GetSystem<platform::RenderSystem>(); }

    /// A canvas with a reference resolution of 540×960, following the width.
    platform::Canvas& AddCanvas(const std::string& name, int sortOrder = 0) {
        platform::Canvas& c = world.Add<platform::Canvas>(name);
        c.sortOrder = sortOrder;
        return c;
    }

    /// An element under parent: anchors, pivot, anchored position and size in canvas units.
    platform::RectTransform& AddRect(const std::string& name, platform::Component& parent, platform::Vector2 anchorMin,
                                     platform::Vector2 anchorMax, platform::Vector2 pivot, platform::Vector2 position,
                                     platform::Vector2 size) {
        platform::SceneObject& o = world.Object(name, &parent.GetTransform());
        auto& rt = o.AddComponent<platform::RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(position);
        return rt;
    }

    /// A centred image of a flat colour at a position (centre, canvas units from the
    /// canvas's bottom-left corner) with a size.
    platform::UIImage& AddImage(const std::string& name, platform::Component& parent, platform::Vector2 centre,
                                platform::Vector2 size, platform::Color color = platform::Color::White()) {
        platform::RectTransform& rt = AddRect(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
        auto& image = rt.GetSceneObject().AddComponent<platform::UIImage>();
        image.color = color;
        return image;
    }

    /// An image with a button on it.
    platform::Button& AddButton(const std::string& name, platform::Component& parent, platform::Vector2 centre,
                                platform::Vector2 size) {
        platform::UIImage& image = AddImage(name, parent, centre, size);
        return image.GetSceneObject().AddComponent<platform::Button>();
    }

    /// Runs frames with the pointer at a screen point.
    void PointerAt(platform::Vector2 pixels) { input.SetPointerPosition(pixels); }
    void Step(int frames = 1) { world.Step(frames); }

    TestWorld world;
    platform::ScriptedInput& input = world.input;
};

}  // namespace trike_test
