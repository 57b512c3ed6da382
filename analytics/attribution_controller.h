// analytics: AttributionController, which connects the install-attribution service with
// the game's key before the first frame and again whenever the application resumes.
// The key is scene configuration, the operator's secret: it is never logged.
#pragma once

#include <string>

#include "platform/scene/component.h"

namespace Kernel::Analysis {

class AttributionController : public platform::Behaviour {
public:
    /// The game's key with the install-attribution service (configuration).
    std::string ApiKey;

    template <class V> void Fields(V& v) { v("ApiKey", ApiKey); }

    void Start() override;
    /// Connects again on resume (paused = false), not on pause.
    void OnApplicationPause(bool paused) override;

private:
    void Connect();
};

}  // namespace Kernel::Analysis
