/*
 * Rebuilds a row of objects along the track while editing. UpdateObjects checks the track and the
 * templates, then removes the old children and creates new ones, each posed from its distance
 * along the path. GetTrack keeps the track it finds in the track field, and the other methods stop
 * early when it returns null. JumpToCurve and OnSettingsEdited change settings only, so the row
 * itself stays put until UpdateObjects runs again.
 */
#include "content/racetrack_object_spawner.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/fields/quote.h"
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
    // Curve lengths of 30, 50 and 20 with jumpToCurve 1 give 80, the end of the second curve.
    for (int i = 0; i <= jumpToCurve; ++i) sum += curves[static_cast<size_t>(i)]->Length;
    startDistance = sum;
}

void RacetrackObjectSpawner::OnSettingsEdited() {
    Racetrack* found = GetTrack();
    if (found == nullptr) return;
    // Without curves this is -1, and a jumpToCurve of -1 makes the loop in JumpToCurve add
    // nothing, which puts the start at 0.
    const int last = static_cast<int>(found->Curves().size()) - 1;
    if (jumpToCurve > last) jumpToCurve = last;
}

void RacetrackObjectSpawner::UpdateObjects() {
    if (GetWorld().IsPlaying()) return;
    Racetrack* found = GetTrack();
    if (found == nullptr) return;
    const bool pickRandom = useRandom && !objectPrefabs.empty();
    const auto templateIsNone = [](const platform::Ref<platform::SceneObject>& t) { return !t; };
    // A single empty entry rejects the whole list, because a random draw could otherwise reach it
    // halfway through the build, when the old row is already gone.
    if (pickRandom ? std::any_of(objectPrefabs.begin(), objectPrefabs.end(), templateIsNone) : !objectPrefab) {
        platform::Log::Error("RacetrackObjectSpawner on " + platform::Quoted(Name()) +
                             (pickRandom ? ": an entry of objectPrefabs is none" : ": objectPrefab is none") +
                             "; the row is left as it is");
        return;
    }

    // The children are held in a separate list because destroying them immediately changes the set
    // being walked.
    const std::vector<platform::Transform*> old = GetTransform().Children();
    for (platform::Transform* child : old) GetWorld().DestroyImmediate(child->GetSceneObject());

    const auto path = found->Path();
    // In Relative mode a distanceRelative of 0.1 on a 400 m path gives a spacing of 40 m.
    const float spacing = IsUnits() ? objectDistance : distanceRelative * path->TotalLength();
    for (int i = 0; i < objectNum; ++i) {
        const platform::SceneObject& prefab = pickRandom ? *objectPrefabs[static_cast<size_t>(platform::Random::Range(
                                                               0, static_cast<int>(objectPrefabs.size())))]
                                                         : *objectPrefab;
        // Measured from the start of the row, not from the previous object, so random shifts do
        // not add up. A start of 10 and a spacing of 5 put object 3 at 25 before its shift.
        float z = startDistance + static_cast<float>(i) * spacing;
        if (RandomZVar > 0) z += platform::Random::Range(-RandomZVar, RandomZVar);
        float x = centerOffset;
        if (centerOffsetRange.x < centerOffsetRange.y)
            x += platform::Random::Range(centerOffsetRange.x, centerOffsetRange.y);

        float segZ = 0;
        const RacetrackSegmentPtr seg = path->GetSegmentAndOffset(z, segZ);
        const platform::Vector3 position = seg->GetSegmentToTrack(segZ).MultiplyPoint3x4({x, verticalOffset, segZ});
        // Direction holds for the start of the segment and DirectionDelta is its change over the
        // full length, so 0.5 m into a 2 m segment adds a quarter of the delta.
        const platform::Vector3 angles = seg->Direction + seg->DirectionDelta * (segZ / seg->Length);
        const platform::Quaternion rotation =
            straightenVertically ? platform::Quaternion::Euler(0, angles.y, 0) : platform::Quaternion::Euler(angles);
        GetWorld().Instantiate(prefab, position, rotation, &GetTransform());
    }
}
