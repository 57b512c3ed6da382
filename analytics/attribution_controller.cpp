/*
 * Connects to the attribution service at start and on each resume through one shared call, so one
 * run may connect several times.
 */
#include "analytics/attribution_controller.h"

#include "platform/scene/registry.h"
#include "platform/services/services.h"

namespace Kernel::Analysis {

void AttributionController::Start() { Connect(); }

void AttributionController::OnApplicationPause(bool paused) {
    if (!paused) Connect();
}

void AttributionController::Connect() { platform::Services::Attribution().Connect(ApiKey); }

}  // namespace Kernel::Analysis

TRIKE_COMPONENT(Kernel::Analysis::AttributionController);
