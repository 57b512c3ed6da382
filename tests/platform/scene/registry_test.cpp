// The component registry: one type per name, and messages by name that reach the
// components of derived types too.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scene/registry.h"
#include "tests/platform/scene/scene_probe.h"
#include "tests/support/test_world.h"

namespace trike_test {
namespace {

using platform::ComponentRegistry;

// Declares a small family of components, registers their names and message handlers, and checks
// which handler a message by name ends up in. One message is handled by a virtual method and the
// other by a plain one that a derived class hides, so the two ways for a derived type to supply
// its own handler are both covered. The handlers write to the shared log, where each entry starts
// with the object's name.
class Siren : public platform::Behaviour {
public:
    virtual void LevelStarted() { Record(*this, "Siren.LevelStarted"); }
    // Not virtual, so a call through Siren's handler always runs this body; a derived type needs a
    // registration of its own to replace it.
    void LevelCompleted() { Record(*this, "Siren.LevelCompleted"); }
};
class LoudSiren : public Siren {
public:
    // Needs no message registration: the handler registered for Siren reaches it by virtual
    // dispatch.
    void LevelStarted() override { Record(*this, "LoudSiren.LevelStarted"); }
};
class QuietSiren : public Siren {
public:
    // Hides the base method and does not override it, so it is reached by name only through its
    // own registration below.
    void LevelCompleted() { Record(*this, "QuietSiren.LevelCompleted"); }
};
/// Registers nothing itself: the handler of its nearest base that has one runs.
class QuieterSiren : public QuietSiren {};
TRIKE_COMPONENT(Siren);
TRIKE_COMPONENT(QuieterSiren);
TRIKE_COMPONENT(LoudSiren);
TRIKE_COMPONENT(QuietSiren);
TRIKE_MESSAGE(Siren, LevelStarted);
TRIKE_MESSAGE(Siren, LevelCompleted);
TRIKE_MESSAGE(QuietSiren, LevelCompleted);

class Impostor : public platform::Behaviour {};

TEST(Registry, RefusesASecondTypeUnderATakenNameAndAcceptsTheSameTypeAgain) {
    EXPECT_THROW(ComponentRegistry::Instance().Register<Impostor>("Siren"), std::logic_error);
    EXPECT_THROW(ComponentRegistry::Instance().Register<Siren>("AnotherSiren"), std::logic_error);
    EXPECT_NO_THROW(ComponentRegistry::Instance().Register<Siren>("Siren")) << "a header registering in two files";
    EXPECT_EQ(ComponentRegistry::Instance().Find("Siren")->type, std::type_index(typeid(Siren)));
    // The refused registration above left no entry behind under the new name.
    EXPECT_EQ(ComponentRegistry::Instance().Find("AnotherSiren"), nullptr);
}

TEST(Registry, AMessageReachesComponentsOfDerivedTypesAndTheirOwnHandlerWins) {
    // These tests use no fixture, so the shared log is cleared by hand.
    CallLog().clear();
    TestWorld w;
    auto& object = w.Object("Controller");
    object.AddComponent<Siren>();
    object.AddComponent<LoudSiren>();
    object.AddComponent<QuietSiren>();
    object.AddComponent<QuieterSiren>();
    EXPECT_EQ(w.world.SendMessage(object, "LevelStarted"), 4) << "every component's handler ran";
    EXPECT_EQ(w.world.SendMessage(object, "LevelCompleted"), 4);
    EXPECT_EQ(w.world.SendMessage(object, "NoSuchMessage"), 0) << "none ran";
    // Components answer in the order they were added. For LevelStarted, LoudSiren runs its
    // override and the other three run Siren's body. For LevelCompleted, Siren and LoudSiren run
    // Siren's body, and the last two run QuietSiren's.
    EXPECT_EQ(CallLog(), (Calls{"Controller.Siren.LevelStarted", "Controller.LoudSiren.LevelStarted",
                                "Controller.Siren.LevelStarted", "Controller.Siren.LevelStarted",
                                "Controller.Siren.LevelCompleted", "Controller.Siren.LevelCompleted",
                                "Controller.QuietSiren.LevelCompleted", "Controller.QuietSiren.LevelCompleted"}))
        << "QuieterSiren takes QuietSiren's LevelCompleted, not Siren's registered before it";
}

}  // namespace
}  // namespace trike_test
