// Probes for the scene tests: a behaviour that writes every call it receives into
// one shared log as "Object.Hook", so a test can compare whole call sequences, and
// a way to hang extra work on a hook (destroying, deactivating, spawning from inside
// a callback is where the scene layer is easiest to get wrong).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/registry.h"
#include "platform/scene/routine.h"
#include "platform/scene/system.h"
#include "platform/scene/world.h"

namespace trike_test {

using Calls = std::vector<std::string>;

// Frame times whose fixed steps are whole: 0.04 s runs two 0.02 s steps and leaves
// nothing over; 0.01 s after it runs none.
constexpr float kTwoSteps = 0.04f;
constexpr float kNoStep = 0.01f;

/// Every call recorded by probes and routines, in order.
inline std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}
inline void Record(const platform::Component& c, const std::string& what) {
    CallLog().push_back(c.Name() + "." + what);
}
inline void Record(const std::string& what) { CallLog().push_back(what); }

/// The log without the entries whose text contains one of the given words.
inline std::vector<std::string> LogWithout(std::initializer_list<const char*> words) {
    std::vector<std::string> out;
    for (const std::string& e : CallLog())
        if (std::none_of(words.begin(), words.end(), [&](const char* w) { return e.find(w) != std::string::npos; }))
            out.push_back(e);
    return out;
}
/// Only the entries of the log that contain the word.
inline std::vector<std::string> LogWith(const std::string& word) {
    std::vector<std::string> out;
    for (const std::string& e : CallLog())
        if (e.find(word) != std::string::npos) out.push_back(e);
    return out;
}

/// Records each lifecycle hook and message it gets. Registered as "Probe".
class Probe : public platform::Behaviour {
public:
    // Configuration (copied by duplication, read from scene files).
    int value = 0;
    platform::Ref<platform::SceneObject> target;
    std::vector<platform::Ref<platform::Transform>> points;
    platform::Ref<Probe> partner;
    template <class V> void Fields(V& v) {
        v("value", value);
        v("target", target);
        v("points", points);
        v("partner", partner);
    }

    // State: a duplicate starts these fresh.
    int updates = 0;
    /// Work to run right after a hook is recorded, by hook name ("Update", "OnDestroy", ...).
    std::map<std::string, std::function<void(Probe&)>> on;

    /// Probes alive right now: shows that refused or destroyed objects were really freed.
    static inline int alive = 0;
    Probe() { ++alive; }
    ~Probe() override { --alive; }

    void Awake() override { Hit("Awake"); }
    void OnEnable() override { Hit("OnEnable"); }
    void Start() override { Hit("Start"); }
    void FixedUpdate() override { Hit("FixedUpdate"); }
    void Update() override {
        ++updates;
        Hit("Update");
    }
    void LateUpdate() override { Hit("LateUpdate"); }
    void OnDisable() override { Hit("OnDisable"); }
    void OnDestroy() override { Hit("OnDestroy"); }
    /// Runnable by name through SendMessage.
    void LevelStarted() { Hit("LevelStarted"); }

private:
    void Hit(const std::string& hook) {
        Record(*this, hook);
        auto it = on.find(hook);
        if (it == on.end()) return;
        auto work = it->second;  // a copy: the work may change `on`, or destroy this probe's entry
        work(*this);
    }
};

/// A routine that records "tick" on its probe every frame.
inline platform::Routine Ticker(Probe& p) {
    for (;;) {
        co_await platform::NextFrame();
        Record(p, "tick");
    }
}

/// A system that records the name of each phase it is stepped in ("input", "physics",
/// "cameras", "tweens", "render"), for the phases it is given.
class PhaseRecorder : public platform::System {
public:
    explicit PhaseRecorder(std::vector<platform::FramePhase> phases) : _phases(std::move(phases)) {}
    bool RunsIn(platform::FramePhase phase) const override {
        return std::find(_phases.begin(), _phases.end(), phase) != _phases.end();
    }
    void Step(platform::World&, platform::FramePhase phase, float) override {
        static const char* const kNames[] = {"input", "physics", "cameras", "tweens", "render"};
        Record(kNames[static_cast<int>(phase)]);
    }

private:
    std::vector<platform::FramePhase> _phases;
};

// Registered here so that every test file using probes can also load and copy them.
TRIKE_COMPONENT(Probe);
TRIKE_MESSAGE(Probe, LevelStarted);

/// Starts each test with an empty log.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() { CallLog().clear(); }
};

}  // namespace trike_test
