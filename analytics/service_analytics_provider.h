// analytics: ServiceAnalyticsProvider, the provider that forwards every event to the
// analytics service (platform::Services::Analytics()).
#pragma once

#include "analytics/analytics_provider_base.h"

namespace Kernel::Analysis {

class ServiceAnalyticsProvider : public AnalyticsProviderBase {
public:
    void Initialize() override;
    /// Start, Complete and Fail map to the service's start, complete and fail; any other
    /// value to its undefined status.
    void ProgressionEvent(ProgressionStatus status, const std::string& progression01) override;
    void DesignEvent(const std::string& eventName) override;
    void DesignEvent(const std::string& eventName, float eventValue) override;
    /// Source and Sink map to the service's source and sink; the amount goes as a float,
    /// `type` as the item type and `id` as the item identifier.
    void ResourceEvent(ResourceFlowType flowType, int amount, const std::string& currency, const std::string& type,
                       const std::string& id) override;
};

}  // namespace Kernel::Analysis
