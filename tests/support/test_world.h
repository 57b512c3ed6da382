// A small headless world for scene tests: a World, its frame loop, a log capture,
// and helpers to make objects and step frames with a fixed frame time.
//
//   TestWorld w;
//   auto& probe = w.Add<Probe>("Probe");
//   w.Step();          // one frame of 1/60 s
//   w.Step(10, 0.05f); // ten frames of 0.05 s
#pragma once

#include <string>

#include "platform/app/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/scene/world.h"

namespace trike_test {

class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    TestWorld() : loop(world) {
        platform::Random::InitState(12345);
        world.SetAssetDirectory(TRIKE_ASSET_DIR);
    }
    ~TestWorld() { platform::Time::SetTimeScale(1.0f); }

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

    platform::LogCapture log;  // declared first: captures everything the world logs
    platform::World world;
    platform::FrameLoop loop;
};

}  // namespace trike_test
