#include "platform/core/time.h"

namespace platform {
namespace {

struct Clock {
    double gameTime = 0.0;  // sums of many small steps: kept in double, handed out as float
    double realTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = 0;
};

Clock& State() {
    static Clock c;
    return c;
}

}  // namespace

float Time::GameTime() { return static_cast<float>(State().gameTime); }

float Time::DeltaTime() {
    const Clock& c = State();
    // The frame loop runs fixed steps only at a time scale above 0, so inside one
    // the frame time is always the whole fixed step.
    return c.inFixedStep ? kFixedDeltaTime : c.deltaTime;
}

float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::RealTime() { return static_cast<float>(State().realTime); }
float Time::TimeScale() { return State().timeScale; }

void Time::SetTimeScale(float scale) { State().timeScale = scale > 0.0f ? scale : 0.0f; }  // NaN → 0 too

int Time::TargetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }

int64_t Time::FrameCount() { return State().frameCount; }
bool Time::InFixedStep() { return State().inFixedStep; }

float Time::BeginFrame(float realDeltaSeconds) {
    Clock& c = State();
    float real = realDeltaSeconds > 0.0f ? realDeltaSeconds : 0.0f;  // NaN → 0 too
    if (real > kMaxFrameTime) real = kMaxFrameTime;
    c.unscaledDeltaTime = real;
    c.deltaTime = real * c.timeScale;
    c.realTime += real;
    c.gameTime += c.deltaTime;
    return c.deltaTime;
}

void Time::SetInFixedStep(bool inFixedStep) { State().inFixedStep = inFixedStep; }

void Time::EndFrame() { ++State().frameCount; }

void Time::Reset() { State() = Clock{}; }

}  // namespace platform
