// analytics: AnalyticsProviderBase, the provider that only writes each event to the log in
// blue markup (for debugging), and the base of the providers that forward to a service.
#pragma once

#include <string>

#include "platform/scene/component.h"

namespace Kernel::Analysis {

enum class ProgressionStatus { Start = 0, Complete = 1, Fail = 2 };
enum class ResourceFlowType { Source = 0, Sink = 1 };

/// "Start", "Complete", "Fail"; the decimal value for any other.
std::string ProgressionStatusName(ProgressionStatus status);
/// "Source", "Sink"; the decimal value for any other.
std::string ResourceFlowTypeName(ResourceFlowType flowType);

class AnalyticsProviderBase : public platform::Behaviour {
public:
    virtual void Initialize() {}
    /// Logs "<color=#3399ff><b>[Analytics Progression]: </b>{status}, Progression: {progression01}</color>".
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression01);
    /// Logs "<color=#3399ff><b>[Analytics Design]: </b>{eventName}</color>".
    virtual void DesignEvent(const std::string& eventName);
    /// Logs "<color=#3399ff><b>[Analytics Design]: </b>{eventName}, Value: {eventValue}</color>".
    virtual void DesignEvent(const std::string& eventName, float eventValue);
    /// Logs "<color=#3399ff><b>[Analytics Resource]: </b>Type {flow}, Currency: {currency},
    /// Amount: {amount}, Type: {type}, Id: {id}</color>".
    virtual void ResourceEvent(ResourceFlowType flowType, int amount, const std::string& currency,
                               const std::string& type, const std::string& id);
};

}  // namespace Kernel::Analysis
