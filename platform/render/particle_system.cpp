#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/mathf.h"
#include "platform/scene/registry.h"
#include "platform/scene/transform.h"

namespace platform {

TRIKE_COMPONENT(ParticleSystem);

namespace {

// Shortest cycle a system runs, seconds: a zero or negative duration would never end a cycle.
constexpr float kMinDuration = 0.01f;
// Float sums of per-frame shares fall a hair short of whole numbers (20 × 0.15 gives
// 2.9999998); a particle owed to within this much is born now.
constexpr float kCarryTolerance = 1e-4f;

}  // namespace

void ParticleSystem::Awake() {
    _rng = randomSeed != 0 ? randomSeed : 1u;
    _seeded = true;
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    _playing = true;
    _cycleTime = 0.0f;
    _emitCarry = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) _particles.clear();
}

float ParticleSystem::NextUnit() {
    if (!_seeded) {
        _rng = randomSeed != 0 ? randomSeed : 1u;
        _seeded = true;
    }
    // xorshift32: small, fast and the same on every platform.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(_particles.size()) >= std::max(0, maxParticles)) return;
    // A direction spread evenly over the cone's cap around forward.
    const float angle = coneAngle * std::sqrt(NextUnit()) * Mathf::Deg2Rad;
    const float around = NextUnit() * 2.0f * Mathf::PI;
    const Vector3 local(std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle));
    Particle p;
    p.lifetime = startLifetime;
    p.startSize = startSize;
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.Position();
        p.velocity = t.Rotation() * local * startSpeed;
    } else {
        p.velocity = local * startSpeed;
    }
    _particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    // Age and move the live ones; the dead go, keeping the others in birth order.
    const Vector3 fall(0.0f, -gravity * dt, 0.0f);
    size_t kept = 0;
    for (Particle& p : _particles) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += fall;
        p.position += p.velocity * dt;
        _particles[kept++] = p;
    }
    _particles.resize(kept);

    // Emit for the time played, cycle by cycle, so that bursts fire once per cycle.
    const float cycle = std::max(duration, kMinDuration);
    float remaining = dt;
    while (_playing && remaining > 0.0f) {
        const float step = std::min(remaining, cycle - _cycleTime);
        if (emissionEnabled) {
            for (const ParticleBurst& b : bursts)
                if (b.time >= _cycleTime && b.time < _cycleTime + step) Emit(b.count);
            _emitCarry += std::max(0.0f, rateOverTime * rateOverTimeMultiplier) * step;
            const float whole = std::floor(_emitCarry + kCarryTolerance);
            _emitCarry = std::max(0.0f, _emitCarry - whole);
            Emit(static_cast<int>(whole));
        }
        _cycleTime += step;
        remaining -= step;
        if (_cycleTime >= cycle) {
            _cycleTime = 0.0f;
            if (!looping) _playing = false;
        }
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const { return Color::Lerp(startColor, endColor, p.NormalizedAge()); }

float ParticleSystem::SizeOf(const Particle& p) const {
    if (sizeOverLifetime.Length() == 0) return p.startSize;
    return p.startSize * sizeOverLifetime.Evaluate(p.NormalizedAge());
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSimulationSpace::World) return p.position;
    return GetTransform().TransformPoint(p.position);
}

Bounds ParticleSystem::WorldBounds() const {
    if (_particles.empty()) return Bounds(GetTransform().Position(), Vector3::Zero());
    Bounds b(WorldPosition(_particles.front()), Vector3::Zero());
    float largest = 0.0f;
    for (const Particle& p : _particles) {
        b.Encapsulate(WorldPosition(p));
        largest = std::max(largest, SizeOf(p));
    }
    b.Expand(largest);
    return b;
}

}  // namespace platform
