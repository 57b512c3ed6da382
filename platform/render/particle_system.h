// Particle systems: small CPU simulations drawn as camera-facing quads. A system emits
// particles at a rate over time (× a multiplier that game code may change, e.g. to 0.1)
// and in bursts, moves them in a straight line at their start speed along the emitter's
// cone, and fades their colour and size over their life. The render system steps every
// enabled system on an active object once per frame, with the frame's scaled time, just
// before it draws; a system stepped with no time does nothing.
//
// Each system has its own random generator, seeded from randomSeed, so a run is the same
// every time and the game's shared generator is never drawn from.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/curve.h"
#include "platform/core/vector3.h"
#include "platform/fields/enum_names.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace platform {

/// Where live particles are kept: in the world (they stay behind when the emitter moves)
/// or in the emitter's local space (they move with it).
enum class ParticleSimulationSpace { Local = 0, World = 1 };

/// A number of particles emitted at once, time seconds after the start of each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;

    template <class V> void Fields(V& v) {
        v("time", time);
        v("count", count);
    }
};

/// One live particle.
struct Particle {
    /// Position in the simulation space, metres.
    Vector3 position;
    /// Velocity in the simulation space, metres per second.
    Vector3 velocity;
    /// Seconds lived so far and in all.
    float age = 0.0f;
    float lifetime = 1.0f;
    /// Side of the quad at birth, metres.
    float startSize = 1.0f;

    /// 0 at birth, 1 at the end of life.
    float NormalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Renderer {
public:
    /// Length of one emission cycle in seconds (bursts repeat every cycle when looping).
    float duration = 5.0f;
    bool looping = true;
    /// Starts playing when it is first enabled; otherwise waits for Play().
    bool playOnAwake = true;
    /// Emission on or off: off stops new particles, live ones live on.
    bool emissionEnabled = true;
    /// Particles per second while playing.
    float rateOverTime = 10.0f;
    /// Multiplies rateOverTime (not the bursts).
    float rateOverTimeMultiplier = 1.0f;
    std::vector<ParticleBurst> bursts;
    /// Life of each particle in seconds.
    float startLifetime = 1.0f;
    /// Speed at birth, metres per second, along a direction within coneAngle degrees of the
    /// emitter's forward.
    float startSpeed = 2.0f;
    float coneAngle = 25.0f;
    /// Side of a particle's quad at birth, metres.
    float startSize = 0.3f;
    /// Colour at birth and at the end of life (blended linearly between them).
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0.0f);
    /// Size over life as a factor of startSize; an empty curve keeps the start size.
    Curve sizeOverLifetime;
    /// Metres per second squared along world −y (0: no gravity).
    float gravity = 0.0f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    /// At most this many particles live at once; emission beyond it is dropped.
    int maxParticles = 500;
    /// Seed of this system's own random generator.
    uint32_t randomSeed = 1;
    /// Drawn with this material (colour × particle colour, usually transparent); none
    /// draws with a plain transparent white.
    std::shared_ptr<Material> material;

    template <class V> void Fields(V& v) {
        v("duration", duration);
        v("looping", looping);
        v("playOnAwake", playOnAwake);
        v("emissionEnabled", emissionEnabled);
        v("rateOverTime", rateOverTime);
        v("rateOverTimeMultiplier", rateOverTimeMultiplier);
        v("bursts", bursts);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("coneAngle", coneAngle);
        v("startSize", startSize);
        v("startColor", startColor);
        v("endColor", endColor);
        v("sizeOverLifetime", sizeOverLifetime);
        v("gravity", gravity);
        v("simulationSpace", simulationSpace);
        v("maxParticles", maxParticles);
        v("randomSeed", randomSeed);
        v("material", material);
    }

    void Awake() override;

    /// Starts (or restarts) emission from the beginning of a cycle; live particles stay.
    void Play();
    /// Stops emitting; with clear, removes the live particles too.
    void Stop(bool clear = false);
    /// Removes the live particles.
    void Clear() { _particles.clear(); }
    bool IsPlaying() const { return _playing; }
    /// Particles alive now.
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    /// Emits count particles at once (also while stopped).
    void Emit(int count);

    /// Advances the simulation by dt seconds: ages and moves the live particles, drops the
    /// dead, then emits what the rate and the bursts ask for in that time.
    void Simulate(float dt);

    /// Colour and quad side (metres) of a particle now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    /// A particle's position in the world.
    Vector3 WorldPosition(const Particle& p) const;

    /// The box around the live particles (the emitter's position when there are none).
    Bounds WorldBounds() const override;

private:
    float NextUnit();
    void Spawn();

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _seeded = false;
    uint32_t _rng = 1;
    /// Seconds into the current cycle.
    float _cycleTime = 0.0f;
    /// Fraction of a particle owed by the rate, carried between frames.
    float _emitCarry = 0.0f;
};

}  // namespace platform

TRIKE_ENUM_NAMES(platform::ParticleSimulationSpace, Local, World);
