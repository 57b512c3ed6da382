// Varies a level's scenery: when created, copies one template, chosen at random from a
// list, under its own object (keeping the template's local placement).
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

class RandomObjectSpawner : public platform::Behaviour {
public:
    /// The templates to choose from, each equally likely.
    std::vector<platform::Ref<platform::Transform>> Prefabs;

    template <class V> void Fields(V& v) { v("Prefabs", Prefabs); }

    /// Draws an index in [0, number of Prefabs) from the shared generator and copies
    /// that template. An empty list, or a chosen entry that is none, is logged as an
    /// error naming the object, and nothing is copied.
    void Awake() override;
};
