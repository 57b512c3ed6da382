// platform/services: the process-wide service instances (see haptics.h for the room).
// Each starts as this platform's stand-in; tests and platform start-up replace them.
// Main thread only.
#pragma once

#include <memory>

#include "platform/services/analytics_service.h"
#include "platform/services/attribution_service.h"
#include "platform/services/haptics.h"

namespace platform {

class Services {
public:
    static HapticsService& Haptics();
    static AnalyticsService& Analytics();
    static AttributionService& Attribution();

    /// Replaces a service from now on; none puts the stand-in back.
    static void SetHaptics(std::unique_ptr<HapticsService> service);
    static void SetAnalytics(std::unique_ptr<AnalyticsService> service);
    static void SetAttribution(std::unique_ptr<AttributionService> service);
    /// Fresh stand-ins for all three (tests).
    static void Reset();
};

}  // namespace platform
