/*
 * Registers CanvasGroup as a component; its methods are inline in the header.
 */
#include "platform/ui/canvas_group.h"

#include "platform/scene/registry.h"

namespace platform {

TRIKE_COMPONENT(CanvasGroup);

}  // namespace platform
