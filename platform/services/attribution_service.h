// platform/services: install attribution (see haptics.h for the room). The game connects
// the service with its key at start and again on every resume; the service does the rest.
// The key is the operator's secret: nothing here logs it or writes it to a file.
#pragma once

#include <string>

namespace platform {

class AttributionService {
public:
    virtual ~AttributionService() = default;
    /// Takes the service's instance for `apiKey` and connects it.
    virtual void Connect(const std::string& apiKey) = 0;
};

/// Counts the connections; keeps whether a key was given, never the key itself.
class AttributionStandIn : public AttributionService {
public:
    void Connect(const std::string& apiKey) override;

    int Connections() const { return _connections; }
    /// Whether the last connection came with a non-empty key.
    bool LastHadKey() const { return _lastHadKey; }

private:
    int _connections = 0;
    bool _lastHadKey = false;
};

}  // namespace platform
