/*
 * Keeps component types in two maps, name to type and type to description, and message handlers in
 * one list per message name. Registration fills them, and a lookup by name goes through the type
 * to the single stored description. The message lookup chooses a handler by the component's
 * dynamic type and remembers the answer in a cache, which has to be emptied whenever a handler
 * list grows.
 */
#include "platform/scene/registry.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on the first call, so static registrations can run in whatever order the source files
    // are initialized.
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(ComponentType t) {
    if (auto it = _byName.find(t.name); it != _byName.end()) {
        if (it->second == t.type) return;  // the same type, registered from another file
        throw std::logic_error("two component types are registered under the name '" + t.name + "'");
    }
    if (_byType.count(t.type))
        throw std::logic_error("a component type is registered under two names: '" + _byType.at(t.type).name +
                               "' and '" + t.name + "'");
    _byName.emplace(t.name, t.type);
    std::type_index type = t.type;
    _byType.emplace(type, std::move(t));
}

void ComponentRegistry::AddMessage(const std::string& message, MessageHandler handler) {
    auto& handlers = _messages[message];
    for (MessageHandler& h : handlers)
        if (h.type == handler.type) {
            // Assigned in place, so cached pointers to this handler stay valid and the cache can
            // be kept.
            h = std::move(handler);  // the same type and name, registered from another file
            return;
        }
    handlers.push_back(std::move(handler));
    // Growing the vector can move its handlers and leave cached pointers dangling; the new handler
    // may also be more derived than a cached one, or answer a cached nullptr.
    _messageCache.clear();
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
    const std::type_index dynamicType = typeid(c);
    auto& forType = _messageCache[dynamicType];
    // A cached nullptr counts as a hit, so an unhandled message is searched for once per type.
    if (auto cached = forType.find(message); cached != forType.end()) return cached->second;
    // The most derived of the types the component is that registered the message. They are
    // all bases of its type, so along single inheritance they form one chain.
    const MessageHandler* best = nullptr;
    if (auto it = _messages.find(message); it != _messages.end()) {
        for (const MessageHandler& h : it->second)
            if (h.isA(c) && (!best || h.DerivesFrom(*best))) best = &h;
    }
    const Handler* found = best ? &best->run : nullptr;
    forType.emplace(message, found);
    return found;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& [name, type] : _byName) names.push_back(name);
    // The map has no defined order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string PrintFields(const Component& component) {
    const ComponentType* type = ComponentRegistry::Instance().Find(std::type_index(typeid(component)));
    return type ? type->printFields(component) : std::string();
}

}  // namespace platform
