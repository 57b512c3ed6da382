#include "platform/scene/registry.h"

#include <algorithm>

namespace platform {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(ComponentType t) {
    _byName.insert_or_assign(t.name, t.type);
    std::type_index type = t.type;
    _byType.insert_or_assign(type, std::move(t));
}

std::unordered_map<std::string, std::function<void(Component&)>>& ComponentRegistry::Messages(std::type_index type) {
    return _messages[type];
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : Find(it->second);
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const Component& c) const {
    const ComponentType* t = Find(std::type_index(typeid(c)));
    return t ? t->name : "?";
}

const std::function<void(Component&)>* ComponentRegistry::FindMessage(const Component& c,
                                                                      const std::string& message) const {
    auto it = _messages.find(std::type_index(typeid(c)));
    if (it == _messages.end()) return nullptr;
    auto m = it->second.find(message);
    return m == it->second.end() ? nullptr : &m->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& [name, type] : _byName) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

std::string PrintFields(const Component& component) {
    const ComponentType* type = ComponentRegistry::Instance().Find(std::type_index(typeid(component)));
    return type ? type->printFields(component) : std::string();
}

}  // namespace platform
