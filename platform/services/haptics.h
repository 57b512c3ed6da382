// platform/services: the outside services the game talks to, behind the least interface
// the game needs: haptics, the analytics service and install attribution. Each has a
// stand-in used on this platform (desktop and tests) and can be replaced process-wide
// through Services (services.h). Not for game rules: the game decides what to report.
//
// This file: haptic pulses. A phone plays them; the stand-in records them.
#pragma once

#include <vector>

namespace platform {

/// The pulse kinds a haptics service plays, numbered as the game numbers them.
enum class HapticPulse {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6
};

/// Name of a pulse kind ("MediumImpact"), or "?" for a value outside the list.
const char* HapticPulseName(HapticPulse pulse);

class HapticsService {
public:
    virtual ~HapticsService() = default;
    /// Prepares the device; called once at start-up.
    virtual void Initialize() = 0;
    /// Plays one pulse; length and strength are the service's own per kind.
    virtual void Pulse(HapticPulse pulse) = 0;
};

/// Records every pulse in order (and writes it to the log in debug builds).
class HapticsStandIn : public HapticsService {
public:
    void Initialize() override { _initialized = true; }
    void Pulse(HapticPulse pulse) override;

    bool Initialized() const { return _initialized; }
    const std::vector<HapticPulse>& Pulses() const { return _pulses; }

private:
    bool _initialized = false;
    std::vector<HapticPulse> _pulses;
};

}  // namespace platform
