/*
 * Finds a curve's track through the scene hierarchy afresh on each call, storing no link, so a
 * curve moved under another track reports the new one.
 */
#include "track/racetrack_curve.h"

#include <stdexcept>

#include "platform/fields/quote.h"
#include "platform/scene/registry.h"
#include "track/racetrack.h"

TRIKE_COMPONENT(RacetrackCurve);

Racetrack& RacetrackCurve::Track() const {
    const platform::Transform* parent = GetTransform().Parent();
    if (!parent)
        throw std::runtime_error("Curve (" + platform::Sanitized(Name()) +
                                 ") parent is not set. Parent should exist and have a 'Track' component.");
    // Looks no higher than the direct parent: a curve grouped under an intermediate object without
    // a Racetrack throws.
    Racetrack* track = parent->GetSceneObject().GetComponent<Racetrack>();
    if (!track)
        throw std::runtime_error("Curve (" + platform::Sanitized(Name()) +
                                 ") parent does not have a 'Racetrack' component.");
    return *track;
}
