// Engine systems: the services a world owns besides its objects — input, tweens, and
// physics, rendering, cameras, the canvas and navigation as they arrive. A system is
// registered once per world (World::AddSystem), found by components through their world
// (GetWorld().GetSystem<Tweens>()), stepped by the frame loop in the phases it names, and
// destroyed after every object of the world, so a component that owns a library object
// (a physics body, a GL buffer) can still hand it back to its system in OnDestroy.
//
// A system keeps its own list of the components it serves (a ComponentList, joined in
// their OnEnable and left in their OnDisable) and never walks the object tree per frame.
// Not for game rules: those are components.
#pragma once

namespace platform {

class World;

/// The places in a frame where the frame loop steps systems (platform/app/frame_loop.h
/// gives the whole frame order).
enum class FramePhase {
    /// First in the frame: latch the pointer and keys.
    Input,
    /// Inside each fixed step, after every FixedUpdate: integration, then contact events.
    Physics,
    /// After LateUpdate: place the cameras.
    Cameras,
    /// After the cameras: advance tweens.
    Tweens,
    /// Draw the frame.
    Render,
};

class System {
public:
    virtual ~System() = default;

    /// Whether the frame loop steps this system in the phase; must not change over its life.
    virtual bool RunsIn(FramePhase phase) const = 0;
    /// One step of a phase this system runs in. dt is the step length in seconds: the
    /// fixed step in FramePhase::Physics, the frame's scaled time in the phases after it,
    /// and 0 in FramePhase::Input, which runs before the clock moves (read the world's
    /// Time for real time).
    virtual void Step(World& world, FramePhase phase, float dt) = 0;
};

}  // namespace platform
