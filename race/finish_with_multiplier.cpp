/*
 * Builds the row of multiplier zones once, in Start. The racetrack gives the last segment, that
 * segment gives the anchor's pose, and the shuffled options are then dealt out to copies of the
 * prefab placed in the anchor's local space. A missing track or prefab is logged and ends the
 * layout early.
 */
#include "race/finish_with_multiplier.h"

#include "platform/core/log.h"
#include "platform/core/quaternion.h"
#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "util/list_ex.h"

TRIKE_COMPONENT(FinishWithMultiplier);
TRIKE_COMPONENT(FinishZone);

void FinishWithMultiplier::Start() {
    _track = GetComponent<Racetrack>();
    Racetrack* track = _track.Get();
    if (!track) {
        platform::Log::Error("FinishWithMultiplier on " + platform::Quoted(Name()) +
                             " lays out no zones: there is no Racetrack on the object");
        return;
    }
    // The path must have at least one segment, since back() on an empty list is undefined.
    const RacetrackSegmentPtr last = track->Path()->Segments.back();
    platform::World& world = GetWorld();
    platform::SceneObject& anchorObject = world.CreateObject(kAnchorName);
    platform::Transform& anchor = anchorObject.GetTransform();
    const platform::Quaternion rotation = platform::Quaternion::Euler(last->Direction);
    // The end of the path: one step of the last segment's length along its heading.
    platform::Vector3 end = last->Position + rotation * platform::Vector3(0, 0, last->Length);
    end.y -= yOffset;
    anchor.SetPosition(end);
    anchor.SetRotation(rotation);
    anchor.SetParent(&GetTransform(), true);
    // Stored before the checks below, so Anchor() answers even when no zone gets laid out.
    _anchor = &anchor;

    std::vector<MultiplierZoneOptions> shuffled = zones;
    ListEx::Shuffle(shuffled);
    const int n = static_cast<int>(shuffled.size());
    // Leaving here also keeps the width below from being divided by zero.
    if (n == 0) return;
    MultiplierZone* prefab = zonePrefab.Get();
    if (!prefab) {
        platform::Log::Error("FinishWithMultiplier on " + platform::Quoted(Name()) +
                             " lays out no zones: zonePrefab names no MultiplierZone");
        return;
    }
    const float w = totalWidth / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        platform::SceneObject& copy = world.Instantiate(prefab->GetSceneObject(), &anchor);
        // Centres the row on the anchor: with totalWidth 8 and 4 zones, w is 2 and the x positions
        // are -3, -1, 1 and 3.
        copy.GetTransform().SetLocalPosition(
            {w * static_cast<float>(i) + w * (static_cast<float>(n - 1) * -0.5f), 0, 0});
        MultiplierZone* zone = copy.GetComponent<MultiplierZone>();
        if (!zone) continue;
        zone->SetWidth(w);
        zone->SetMultiplier(shuffled[static_cast<std::size_t>(i)]);
    }
}
