/*
 * Forwards analytics events to the shared platform service and keeps no state of its own. Both
 * enums are translated to the service's enums before the call, while design event names and values
 * pass through unchanged. Analytics::Awake calls Initialize ahead of the first event it sends.
 */
#include "analytics/service_analytics_provider.h"

#include "platform/scene/registry.h"
#include "platform/services/services.h"

namespace Kernel::Analysis {

namespace {

platform::AnalyticsProgression ServiceStatus(ProgressionStatus status) {
    // Maps by name, not by number, so the two enums may be numbered differently. With no default
    // case, other values fall through to Undefined.
    switch (status) {
        case ProgressionStatus::Start: return platform::AnalyticsProgression::Start;
        case ProgressionStatus::Complete: return platform::AnalyticsProgression::Complete;
        case ProgressionStatus::Fail: return platform::AnalyticsProgression::Fail;
    }
    return platform::AnalyticsProgression::Undefined;
}

platform::AnalyticsFlow ServiceFlow(ResourceFlowType flowType) {
    switch (flowType) {
        case ResourceFlowType::Source: return platform::AnalyticsFlow::Source;
        case ResourceFlowType::Sink: return platform::AnalyticsFlow::Sink;
    }
    return platform::AnalyticsFlow::Undefined;
}

}  // namespace

void ServiceAnalyticsProvider::Initialize() { platform::Services::Analytics().Initialize(); }

void ServiceAnalyticsProvider::ProgressionEvent(ProgressionStatus status, const std::string& progression01) {
    platform::Services::Analytics().ProgressionEvent(ServiceStatus(status), progression01);
}

void ServiceAnalyticsProvider::DesignEvent(const std::string& eventName) {
    platform::Services::Analytics().DesignEvent(eventName);
}

void ServiceAnalyticsProvider::DesignEvent(const std::string& eventName, float eventValue) {
    platform::Services::Analytics().DesignEvent(eventName, eventValue);
}

void ServiceAnalyticsProvider::ResourceEvent(ResourceFlowType flowType, int amount, const std::string& currency,
                                             const std::string& type, const std::string& id) {
    // The service takes currency ahead of amount, the reverse of this signature. A float holds
    // every integer exactly only up to 16,777,216, so 16,777,217 would go out as 16,777,216.
    platform::Services::Analytics().ResourceEvent(ServiceFlow(flowType), currency, static_cast<float>(amount), type,
                                                  id);
}

}  // namespace Kernel::Analysis

TRIKE_COMPONENT(Kernel::Analysis::ServiceAnalyticsProvider);
