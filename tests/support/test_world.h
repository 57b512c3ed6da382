// A small headless world for scene tests: an Engine made the way the game makes one (its
// systems, a scripted input source, the shipped asset directory, the shared random
// generator seeded), a log capture, and helpers to make objects and step frames with a
// fixed frame time.
//
//   TestWorld w;
//   auto& probe = w.Add<Probe>("Probe");
//   w.input.Press();   // seen from the next frame on
//   w.Step();          // one frame of 1/60 s
//   w.Step(10, 0.05f); // ten frames of 0.05 s
#pragma once

#include <string>

#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/world.h"
#include "platform/tween/tweens.h"

namespace trike_test {

class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TestWorld(bool playing = true)
        : engine({.assetDirectory = TRIKE_ASSET_DIR, .playing = playing, .seed = 12345u, .input = &input}) {}

    /// A new active root object with one component of type T.
    template <class T> T& Add(const std::string& name, platform::Transform* parent = nullptr) {
        return world.CreateObject(name, parent).AddComponent<T>();
    }
    platform::SceneObject& Object(const std::string& name, platform::Transform* parent = nullptr) {
        return world.CreateObject(name, parent);
    }
    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) loop.Step(dt);
    }

    platform::Time& Time() { return world.GetTime(); }
    platform::Input& Input() { return world.GetSystem<platform::Input>(); }
    platform::Tweens& Tweens() { return world.GetSystem<platform::Tweens>(); }

    platform::LogCapture log;       // declared first: captures everything the world logs, teardown included
    platform::ScriptedInput input;  // the world's pointer and keys
    platform::Engine engine;
    platform::World& world = engine.GetWorld();
    platform::FrameLoop& loop = engine.Loop();
};

}  // namespace trike_test
