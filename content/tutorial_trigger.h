// content: the track's coins and their collection, pickups' idle animation, solid and
// breakable obstacles, tutorial zones and small scene effects. Not for the race rules
// (race/) or the display (ui/).
//
// This file: TutorialTrigger, on the player's trike beside a trigger collider: it reports
// the numbered tutorial zones it enters to the race controller. A zone is any collider
// whose object's name contains "tutorial" in any letter case and ends in digits, the
// zone's number ("Tutorial Zone 2" starts the right-turn tutorial).
#pragma once

#include <optional>
#include <string>

#include "platform/scene/component.h"

class TutorialTrigger : public platform::Behaviour {
public:
    /// The word a zone's name contains, compared in lower case.
    static constexpr const char* kZoneWord = "tutorial";

    template <class V> void Fields(V& /*v*/) {}

    /// A tutorial zone entered: the race controller's HandleTutorialEvent with its number.
    void OnTriggerEnter(platform::Collider& other) override;

    /// The number a zone's name gives: the digits at its very end, when the name contains
    /// the word in any letter case; none for any other name, and for digits beyond what
    /// an int holds (logged).
    static std::optional<int> ZoneNumber(const std::string& name);
};
