/*
 * Keeps each object's cached active-in-hierarchy flag in step with its own flag and its
 * ancestors'. SetActive feeds RefreshActive, which walks down the Transform tree and reports each
 * change to the World. Components are owned here but registered with the World, which is handed
 * the object on activation.
 */
#include "platform/scene/scene_object.h"

#include <stdexcept>
#include <string>

#include "platform/scene/world.h"

namespace platform {

SceneObject::SceneObject(World& world, std::string name) : _world(&world), _name(std::move(name)) {
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    // Linked by hand: the Transform bypasses AttachComponent, so no RegisterComponent call is made
    // for it here.
    t->_object = this;
    _components.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

Scene* SceneObject::GetScene() const {
    const Transform* t = _transform;
    while (t->Parent()) t = t->Parent();
    return t->GetSceneObject()._scene;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is not 0 to 31");
    _layer = layer;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Transform* parent = _transform->Parent();
    RefreshActive(parent ? parent->GetSceneObject()._activeInHierarchy : _world->IsLiveRoot(*this));
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = _activeSelf && parentActive;
    // An unchanged flag ends the walk, since descendants depend on it; under an inactive parent,
    // SetActive(true) changes only _activeSelf.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    if (now) _world->OnObjectActivated(*this);
    else _world->OnObjectDeactivated(*this);
    // A callback may have changed this object's state again; children follow what holds now.
    for (size_t i = 0; i < _transform->Children().size(); ++i)
        _transform->Children()[i]->GetSceneObject().RefreshActive(_activeInHierarchy);
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._object = this;
    _components.push_back(std::move(component));
    _world->RegisterComponent(c);
    // Passes the whole object, so this repeats for one already activated.
    if (_activeInHierarchy) _world->OnObjectActivated(*this);
    return c;
}

}  // namespace platform
