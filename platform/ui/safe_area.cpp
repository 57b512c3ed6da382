#include "platform/ui/safe_area.h"

#include "platform/scene/registry.h"

namespace platform {

TRIKE_COMPONENT(SafeArea);

}  // namespace platform
