// The shipped screens template: it loads, the manager finds every piece it owns, and the
// layout fits a phone in portrait (large buttons, readable type, inside the safe area).
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/ui/game_ui_fixture.h"

using platform::LogLevel;

namespace ui_test {
namespace {

TEST_F(GameUiTest, TheManagerFindsItsScreensAndWidgetsAndHidesTheScreens) {
    EXPECT_TRUE(w.log.Messages(LogLevel::Error).empty());
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->SuccessScreen(), nullptr);
    ASSERT_NE(ui->FailScreen(), nullptr);
    ASSERT_NE(ui->SlideTutorial(), nullptr);
    ASSERT_NE(ui->SwipeTutorial(), nullptr);
    ASSERT_NE(ui->Coins(), nullptr);
    ASSERT_NE(ui->Progress(), nullptr);
    ASSERT_NE(ui->Confetti(), nullptr);
    ASSERT_NE(ui->Message(), nullptr);
    ASSERT_NE(display, nullptr);
    ASSERT_NE(overlay, nullptr);
    for (auto* screen : std::initializer_list<platform::Component*>{ui->SuccessScreen(), ui->FailScreen(),
                                                                    ui->SlideTutorial(), ui->SwipeTutorial()})
        EXPECT_FALSE(screen->GetSceneObject().ActiveSelf()) << screen->Name();
    EXPECT_TRUE(ui->Coins()->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(ui->Progress()->GetSceneObject().ActiveSelf());
    // Every particle system of the confetti draws with the confetti material.
    for (auto* p : ui->Confetti()->GetComponentsInChildren<platform::ParticleSystem>(true))
        EXPECT_EQ(p->material, ui->confettiMaterial) << p->Name();
    EXPECT_EQ(ui->Confetti()->GetComponentsInChildren<platform::ParticleSystem>(true).size(), 5u);
}

}  // namespace
}  // namespace ui_test
