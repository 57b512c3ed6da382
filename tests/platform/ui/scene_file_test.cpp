// Canvas elements in scene files: every field reads, a button's bound operation reaches
// its target, and settings that cannot work are refused naming the file and the field.
#include <gtest/gtest.h>

#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"
#include "tests/platform/ui/ui_world.h"

namespace platform {
namespace {

using trike_test::UiWorld;

// The target of the button's onClick: it counts its calls, so the test can tell one run from none
// or from two.
class MenuProbe : public Behaviour {
public:
    int shown = 0;
    void ShowMenu() { ++shown; }
};
// The scene text refers to the type and the operation by name, so both are registered here;
// another operation used in onClick would need its own TRIKE_MESSAGE line.
TRIKE_COMPONENT(MenuProbe);
TRIKE_MESSAGE(MenuProbe, ShowMenu);

// Menu hangs from the middle of the bottom edge with its pivot at its own bottom centre, and Label
// stretches over the whole of it. Manager stands outside the canvas, so the button has to find its
// target by name beyond its own tree.
const char* const kScreen = R"({"objects": [
  {"name": "Manager", "components": [{"type": "MenuProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "sortOrder": 3, "referenceResolution": [540, 960],
                                     "matchWidthOrHeight": 1}],
   "children": [
     {"name": "Safe", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                      "sizeDelta": [0, 0]}, {"type": "SafeArea"},
                                     {"type": "CanvasGroup", "alpha": 0.5, "interactable": true}],
      "children": [
        {"name": "Menu", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
           "anchoredPosition": [0, 40], "sizeDelta": [300, 100]},
          {"type": "UIImage", "color": [0.2, 0.6, 1, 1], "cornerRadius": 24, "imageType": "Filled",
           "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.75, "fillClockwise": false},
          {"type": "Button", "onClick": [{"target": "Manager", "operation": "ShowMenu"}]}],
         "children": [
           {"name": "Label", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "UIText", "text": "MENU", "fontSize": 48, "fontStyle": "Bold", "alignment": "Center",
              "verticalAlignment": "Middle", "color": [1, 1, 1, 1]}]}]}]}]}]})";

TEST(CanvasSceneFile, AScreenReadsFromAFileAndItsButtonRunsItsOperation) {
    UiWorld u;
    SceneFileLoader loader(u.world.world);
    Scene& scene = loader.Commit(loader.Prepare(Json::parse(kScreen), "menu.json"));
    SceneObject* menu = u.world.world.FindByPath(scene, "Canvas/Safe/Menu");
    ASSERT_NE(menu, nullptr);
    const UIImage* image = menu->GetComponent<UIImage>();
    EXPECT_EQ(image->type, ImageType::Filled);
    EXPECT_EQ(image->fillMethod, ImageFillMethod::Radial360);
    // Origin 2 is valid here because the method is Radial360; the same number with Horizontal is
    // refused in the next test.
    EXPECT_EQ(image->fillOrigin, 2);
    EXPECT_FALSE(image->fillClockwise);
    const UIText* label = u.world.world.FindByPath(scene, "Canvas/Safe/Menu/Label")->GetComponent<UIText>();
    EXPECT_EQ(label->fontStyle, FontStyle::Bold);
    EXPECT_EQ(label->text, "MENU");
    u.Step();
    // At one pixel a unit the anchor is at x = 270, so the left edge is 270 − 300 / 2 = 120, and
    // the bottom edge is the 40 of the anchored position.
    EXPECT_EQ(menu->GetComponent<RectTransform>()->ScreenRect(), (UIRect{120, 40, 300, 100}));

    // This is Menu's centre, which Label also covers, so the press has to reach the button through
    // the text below it in the tree. Press and release get a Step each so that they fall in
    // separate frames.
    u.PointerAt({270, 90});
    u.input.Press();
    u.Step();
    u.input.Release();
    u.Step();
    EXPECT_EQ(u.world.world.FindByPath(scene, "Manager")->GetComponent<MenuProbe>()->shown, 1);
}

TEST(CanvasSceneFile, SettingsThatCannotWorkAreRefusedNamingTheFileAndField) {
    struct Bad {
        const char* component;
        // A piece of text the error must contain: the field's name, or the bad value or unknown
        // key as the file has it.
        const char* message;
    };
    const Bad bad[] = {
        {R"({"type": "UIImage", "fillMethod": "Horizontal", "fillOrigin": 2})", "fillOrigin"},
        {R"({"type": "UIImage", "cornerRadius": -1})", "cornerRadius"},
        {R"({"type": "UIImage", "fillMethod": "Diagonal"})", "Diagonal"},
        {R"({"type": "UIText", "fontSize": 0})", "fontSize"},
        {R"({"type": "Canvas", "referenceResolution": [0, 960]})", "referenceResolution"},
        {R"({"type": "Canvas", "matchWidthOrHeight": 2})", "matchWidthOrHeight"},
        {R"({"type": "Button", "onClick": [{"target": null, "operation": ""}]})", "operation"},
        {R"({"type": "CanvasGroup", "opacity": 1})", "opacity"},
    };
    for (const Bad& b : bad) {
        UiWorld u;
        const std::string text = std::string(R"({"objects": [{"name": "E", "components": [)") + b.component + "]}]}";
        try {
            SceneFileLoader loader(u.world.world);
            // Commit is not called, so the refusal has to come from Prepare. If Prepare returns,
            // the next line records the failure; an exception of another type is not caught here
            // and fails the test too.
            loader.Prepare(Json::parse(text), "screen.json");
            ADD_FAILURE() << "accepted " << b.component;
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find("screen.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace platform
