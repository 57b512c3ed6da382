/*
 * Folds a race's state into one number: Of reads the world and feeds a single hash object through
 * the Add overloads, which all end in AddBytes. The result depends on the order and byte width of
 * what is fed, so moving, adding or retyping a value changes the hashes. The 0 and 1 markers
 * before optional parts keep an absent part from reading like a present one.
 */
#include "race/race_state_hash.h"

#include <cstring>

#include <fmt/format.h>

#include "game/globals.h"
#include "game/main_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/world.h"
#include "vehicles/trike_vehicle.h"

namespace {
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
}  // namespace

// Takes the low byte first by shifting, so the host's byte order does not matter: 0x0102 with
// count 2 feeds 0x02, then 0x01. The count must not exceed 8, the width of the value.
void RaceStateHash::AddBytes(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        _hash ^= (value >> (8 * i)) & 0xffu;
        _hash *= kFnvPrime;
    }
}

void RaceStateHash::Add(std::uint64_t value) { AddBytes(value, 8); }

void RaceStateHash::Add(std::int32_t value) { AddBytes(static_cast<std::uint32_t>(value), 4); }

void RaceStateHash::Add(float value) {
    std::uint32_t bits = 0;
    // Copying the bits keeps them exact where a cast would convert: 1.0f feeds 00 00 80 3f.
    std::memcpy(&bits, &value, sizeof bits);
    AddBytes(bits, 4);
}

std::uint64_t RaceStateHash::Of(const platform::World& world) {
    RaceStateHash h;
    const auto addVector = [&h](platform::Vector3 v) {
        h.Add(v.x);
        h.Add(v.y);
        h.Add(v.z);
    };
    const std::vector<TrikeVehicle*> racers = world.FindObjectsOfType<TrikeVehicle>();
    h.Add(static_cast<std::uint64_t>(racers.size()));
    for (const TrikeVehicle* racer : racers) {
        const platform::RigidBody* body = racer->Sphere.Get();
        if (!body) {
            h.Add(std::uint64_t{0});
            continue;
        }
        h.Add(std::uint64_t{1});
        addVector(body->Position());
        const platform::Quaternion q = body->Rotation();
        h.Add(q.x);
        h.Add(q.y);
        h.Add(q.z);
        h.Add(q.w);
        addVector(body->Velocity());
        addVector(body->AngularVelocity());
    }
    const MainController* controller = MainController::Instance();
    if (!controller) {
        h.Add(std::uint64_t{0});
    } else {
        h.Add(std::uint64_t{1});
        h.Add(std::int32_t{controller->RaceIsActive() ? 1 : 0});
        h.Add(controller->levelStartTime);
        h.Add(controller->score);
        h.Add(controller->LevelCoins());
    }
    // Looked up, not Globals::Instance(): taking a hash must not create the game state in a
    // world that has none.
    const Globals* globals = world.FindObjectOfType<Globals>();
    if (!globals) {
        h.Add(std::uint64_t{0});
    } else {
        h.Add(std::uint64_t{1});
        h.Add(globals->coins);
    }
    return h.Value();
}

std::string RaceStateHash::Text(std::uint64_t hash) { return fmt::format("{:016x}", hash); }
