/*
 * Gives pulse kinds their names and records played pulses, logging each by name in debug builds.
 */
#include "platform/services/haptics.h"

#include "platform/core/log.h"

namespace platform {

const char* HapticPulseName(HapticPulse pulse) {
    switch (pulse) {
        case HapticPulse::Selection: return "Selection";
        case HapticPulse::Success: return "Success";
        case HapticPulse::Warning: return "Warning";
        case HapticPulse::Failure: return "Failure";
        case HapticPulse::LightImpact: return "LightImpact";
        case HapticPulse::MediumImpact: return "MediumImpact";
        case HapticPulse::HeavyImpact: return "HeavyImpact";
    }
    // Reached only by a value cast from outside the list; without a default case, compilers can
    // warn about an unnamed new kind.
    return "?";
}

void HapticsStandIn::Pulse(HapticPulse pulse) {
    _pulses.push_back(pulse);
#ifndef NDEBUG
    Log::Info(std::string("Haptic pulse: ") + HapticPulseName(pulse));
#endif
}

}  // namespace platform
