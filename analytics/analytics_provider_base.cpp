/*
 * Formats each event as one line of blue markup and writes it to the info log. The two name
 * functions and FloatText turn enum and float arguments into text for those lines. Derived
 * providers override the event methods to send the same arguments elsewhere.
 */
#include "analytics/analytics_provider_base.h"

#include <cctype>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/scene/registry.h"

namespace Kernel::Analysis {

namespace {

// A float as general text with up to 7 significant digits: 90 → "90", 0.5 → "0.5",
// 12345678 → "1.234568E+07".
std::string FloatText(float value) {
    // The g format drops trailing zeros and turns to an exponent below 1e-4 or from 1e7 up, so
    // 1234567 stays plain while 0.00001 ends as "1E-05".
    std::string text = fmt::format("{:.7g}", value);
    // For finite values only the exponent letter changes. The unsigned char cast is needed because
    // toupper is undefined for negative char values.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the enumerators, such as a cast 7, which gives "7".
    return std::to_string(static_cast<int>(status));
}

std::string ResourceFlowTypeName(ResourceFlowType flowType) {
    switch (flowType) {
        case ResourceFlowType::Source: return "Source";
        case ResourceFlowType::Sink: return "Sink";
    }
    return std::to_string(static_cast<int>(flowType));
}

void AnalyticsProviderBase::ProgressionEvent(ProgressionStatus status, const std::string& progression01) {
    platform::Log::Info(fmt::format("<color=#3399ff><b>[Analytics Progression]: </b>{}, Progression: {}</color>",
                                    ProgressionStatusName(status), progression01));
}

void AnalyticsProviderBase::DesignEvent(const std::string& eventName) {
    platform::Log::Info(fmt::format("<color=#3399ff><b>[Analytics Design]: </b>{}</color>", eventName));
}

void AnalyticsProviderBase::DesignEvent(const std::string& eventName, float eventValue) {
    platform::Log::Info(fmt::format("<color=#3399ff><b>[Analytics Design]: </b>{}, Value: {}</color>", eventName,
                                    FloatText(eventValue)));
}

void AnalyticsProviderBase::ResourceEvent(ResourceFlowType flowType, int amount, const std::string& currency,
                                          const std::string& type, const std::string& id) {
    // "Type" appears twice: the flow first, the item type later. Currency is printed before
    // amount, unlike the parameter order.
    platform::Log::Info(fmt::format(
        "<color=#3399ff><b>[Analytics Resource]: </b>Type {}, Currency: {}, Amount: {}, Type: {}, Id: {}</color>",
        ResourceFlowTypeName(flowType), currency, amount, type, id));
}

}  // namespace Kernel::Analysis

TRIKE_COMPONENT(Kernel::Analysis::AnalyticsProviderBase);
