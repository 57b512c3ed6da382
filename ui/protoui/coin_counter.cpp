#include "ui/protoui/coin_counter.h"

#include "platform/scene/registry.h"

TRIKE_COMPONENT(QuorvikProtoUI::Core::CoinCounter);
