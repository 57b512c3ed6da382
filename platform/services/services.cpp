#include "platform/services/services.h"

namespace platform {

namespace {

struct Current {
    std::unique_ptr<HapticsService> haptics = std::make_unique<HapticsStandIn>();
    std::unique_ptr<AnalyticsService> analytics = std::make_unique<AnalyticsFileService>();
    std::unique_ptr<AttributionService> attribution = std::make_unique<AttributionStandIn>();
};

// Built on the first call, so static initialisers in other files can already use it.
Current& Instances() {
    static Current current;
    return current;
}

}  // namespace

HapticsService& Services::Haptics() { return *Instances().haptics; }
AnalyticsService& Services::Analytics() { return *Instances().analytics; }
AttributionService& Services::Attribution() { return *Instances().attribution; }

void Services::SetHaptics(std::unique_ptr<HapticsService> service) {
    Instances().haptics = service ? std::move(service) : std::make_unique<HapticsStandIn>();
}

void Services::SetAnalytics(std::unique_ptr<AnalyticsService> service) {
    Instances().analytics = service ? std::move(service) : std::make_unique<AnalyticsFileService>();
}

void Services::SetAttribution(std::unique_ptr<AttributionService> service) {
    Instances().attribution = service ? std::move(service) : std::make_unique<AttributionStandIn>();
}

void Services::Reset() { Instances() = Current(); }

}  // namespace platform
