#include "content/racetrack_object_spawner.h"

#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

TRIKE_COMPONENT(RacetrackObjectSpawner);

Racetrack* RacetrackObjectSpawner::GetTrack() {
    if (!track) track = GetWorld().FindObjectOfType<Racetrack>();
    if (!track) {
        platform::Log::Error("Racetrack is not found");
        return nullptr;
    }
    return track.Get();
}

void RacetrackObjectSpawner::JumpToCurve() {
    Racetrack* found = GetTrack();
    if (found == nullptr) return;
    // Generating the path writes every Bezier curve's Length.
    found->Path();
    const std::vector<RacetrackCurve*> curves = found->Curves();
    if (jumpToCurve >= static_cast<int>(curves.size()))
        throw std::out_of_range("RacetrackObjectSpawner: jumpToCurve " + std::to_string(jumpToCurve) +
                                " is past the last curve (the track has " + std::to_string(curves.size()) + " curves)");
    float sum = 0;
    for (int i = 0; i <= jumpToCurve; ++i) sum += curves[static_cast<size_t>(i)]->Length;
    startDistance = sum;
}

void RacetrackObjectSpawner::OnSettingsEdited() {
    Racetrack* found = GetTrack();
    if (found == nullptr) return;
    const int last = static_cast<int>(found->Curves().size()) - 1;
    if (jumpToCurve > last) jumpToCurve = last;
}

void RacetrackObjectSpawner::UpdateObjects() {}
