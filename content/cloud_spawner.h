// A marker kept on the cloud layer of a level's sky; it has no behaviour and no settings.
#pragma once

#include "platform/scene/component.h"

class CloudSpawner : public platform::Behaviour {
public:
    template <class V> void Fields(V& /*v*/) {}
};
