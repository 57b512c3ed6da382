// ui/protoui: the studio's prototype UI kit (namespace QuorvikProtoUI::Core): the result
// screens, the coin counter, the level progress and small reusable widgets.
//
// This file: CoinCounter, the coin balance on screen. For now it keeps the value it is
// given; the label and the bump effect come with the kit.
#pragma once

#include "platform/scene/component.h"

namespace QuorvikProtoUI::Core {

class CoinCounter : public platform::Behaviour {
public:
    virtual void SetValue(float v) { _value = v; }

private:
    float _value = 0.0f;
};

}  // namespace QuorvikProtoUI::Core
