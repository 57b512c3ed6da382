/*
 * Each connection overwrites the flag left by the previous one, while the count accumulates.
 */
#include "platform/services/attribution_service.h"

namespace platform {

void AttributionStandIn::Connect(const std::string& apiKey) {
    ++_connections;
    _lastHadKey = !apiKey.empty();
}

}  // namespace platform
