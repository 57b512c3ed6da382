// The window's focus and minimise events as the application's focus and pause: the SDL
// window events that stand for them (a restore resumes only a minimised window), and the
// frame loop handing each on to the components as OnApplicationFocus/OnApplicationPause.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/app/window.h"
#include "platform/scene/component.h"
#include "tests/support/test_world.h"

namespace platform {
namespace {

using Events = std::vector<ApplicationEvent>;

struct EventCase {
    const char* name;
    std::vector<int> sdlEvents;  // SDL_WINDOWEVENT_* ids, in order
    Events expected;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class WindowEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(WindowEvents, StandForTheApplicationEvents) {
    bool paused = false;
    Events got;
    for (int e : GetParam().sdlEvents)
        if (const auto event = ApplicationEventOf(e, paused)) got.push_back(*event);
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowEvents,
    ::testing::Values(EventCase{"FocusLostAndGained",
                                {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                                {ApplicationEvent::FocusLost, ApplicationEvent::FocusGained}},
                      EventCase{"MinimisedAndRestored",
                                {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                                {ApplicationEvent::Paused, ApplicationEvent::Resumed}},
                      // SDL reports a restore after a maximise too; nothing was paused.
                      EventCase{"RestoredAfterMaximise", {SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED}, {}},
                      EventCase{"MinimisedTwice",
                                {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                                 SDL_WINDOWEVENT_RESTORED},
                                {ApplicationEvent::Paused, ApplicationEvent::Resumed}},
                      EventCase{"OtherEvents",
                                {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_EXPOSED,
                                 SDL_WINDOWEVENT_SHOWN},
                                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes down the application events it hears.
class Listener : public Component {
public:
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "no focus"); }
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    std::vector<std::string> heard;
};

TEST(ApplicationEvents, ReachTheComponentsAsFocusAndPause) {
    trike_test::TestWorld w;
    auto& listener = w.Add<Listener>("Listener");
    for (ApplicationEvent e : {ApplicationEvent::FocusLost, ApplicationEvent::Paused, ApplicationEvent::Resumed,
                               ApplicationEvent::FocusGained})
        w.loop.Notify(e);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"no focus", "pause", "resume", "focus"}));
}

}  // namespace
}  // namespace platform
