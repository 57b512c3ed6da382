#include "ui/protoui/level_progress.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(QuorvikProtoUI::Core::LevelProgress);
