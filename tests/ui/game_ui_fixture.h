// The game scene's screens as the game ships them (assets/templates/game_ui.json), live in
// a headless world with a main camera and a 540×960 screen, for the screens' tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/scene/object_path.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_world.h"
#include "ui/in_game_ui.h"
#include "ui/movement_tutorial_screen.h"
#include "ui/protoui/proto_ui_manager.h"

namespace ui_test {

class GameUiTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    GameUiTest() {
        w.input.SetScreenSize(kWidth, kHeight);
        platform::SceneObject& cam = w.Object("Main Camera");
        cam.SetTag(platform::Camera::kMainCameraTag);
        camera = &cam.AddComponent<platform::Camera>();
        cam.GetTransform().SetPosition({0, 3, -6});
        platform::SceneObject& templ = w.world.LoadTemplate(w.world.AssetDirectory() + "/templates/game_ui.json");
        root = &w.world.Instantiate(templ);
        ui = root->GetComponent<QuorvikProtoUI::Core::ProtoUIManager>();
        display = root->GetComponentInChildren<InGameUI>(true);
        overlay = root->GetComponentInChildren<MovementTutorialScreen>(true);
        w.Step();
    }

    /// The object at a path under the root ("Kit Canvas/HUD/Coin Counter"); fails the test
    /// when there is none.
    platform::SceneObject& At(const std::string& path) const {
        platform::Transform* t = &root->GetTransform();
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = path.find('/', start);
            const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            t = t->Find(name);
            if (!t) {
                ADD_FAILURE() << "no object " << path << " (at " << name << ")";
                return *root;
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return t->GetSceneObject();
    }
    template <class T> T& Get(const std::string& path) const {
        T* c = At(path).GetComponent<T>();
        if (!c) ADD_FAILURE() << path << " has no such component";
        return *c;
    }
    /// The screen rectangle (pixels, origin bottom-left) of an element as of the last layout.
    platform::UIRect ScreenRectOf(const std::string& path) const {
        return Get<platform::RectTransform>(path).ScreenRect();
    }
    /// Presses and releases the pointer at the centre of an element, one frame each.
    void Tap(const std::string& path) {
        const platform::UIRect r = ScreenRectOf(path);
        w.input.SetPointerPosition(r.Center());
        w.input.Press();
        w.Step();
        w.input.Release();
        w.Step();
    }
    platform::CanvasSystem& Canvases() { return w.world.GetSystem<platform::CanvasSystem>(); }

public:
    // The world and what the tests read.
    trike_test::TestWorld w;
    platform::Camera* camera = nullptr;
    platform::SceneObject* root = nullptr;
    QuorvikProtoUI::Core::ProtoUIManager* ui = nullptr;
    InGameUI* display = nullptr;
    MovementTutorialScreen* overlay = nullptr;
};

}  // namespace ui_test
