// Keeps an object (a backdrop far below the road) under another one: every frame it
// takes the followed object's world x and z and keeps its own height.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

class WorldBounds : public platform::Behaviour {
public:
    /// The object to follow over the ground; nothing moves while it is unset.
    platform::Ref<platform::Transform> Follow;

    template <class V> void Fields(V& v) { v("Follow", Follow); }

    /// World position = (Follow's world x, own world y, Follow's world z).
    void Update() override;
};
