#include "platform/scene/component_list.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/component.h"

namespace platform {

size_t ComponentListBase::Find(uint64_t id) const {
    auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                               [](const Entry& e, uint64_t wanted) { return e.id < wanted; });
    return it != _entries.end() && it->id == id ? static_cast<size_t>(it - _entries.begin()) : SIZE_MAX;
}

bool ComponentListBase::Contains(const Component& c) const {
    const size_t i = Find(c.InstanceId());
    if (i != SIZE_MAX && _entries[i].component == &c) return true;
    // Not in the sorted entries (or only its hole is): it may have been added again during a walk.
    return std::any_of(_pending.begin(), _pending.end(), [&](const Entry& e) { return e.component == &c; });
}

void ComponentListBase::Add(Component& c) {
    const uint64_t id = c.InstanceId();
    if (const size_t i = Find(id); i != SIZE_MAX) {
        if (_entries[i].component) return;  // already a member
        if (_walkDepth == 0) {
            // Refill the hole it left: same id, same place.
            _entries[i].component = &c;
            --_holes;
            ++_live;
            return;
        }
    }
    if (_walkDepth > 0) {
        if (Contains(c)) return;
        _pending.push_back({id, &c});
        ++_live;
        return;
    }
    ++_live;
    if (_entries.empty() || _entries.back().id < id) {
        _entries.push_back({id, &c});  // the usual case: the newest component
        return;
    }
    auto at = std::lower_bound(_entries.begin(), _entries.end(), id,
                               [](const Entry& e, uint64_t wanted) { return e.id < wanted; });
    _entries.insert(at, {id, &c});
}

void ComponentListBase::Remove(const Component& c) {
    if (const size_t i = Find(c.InstanceId()); i != SIZE_MAX && _entries[i].component == &c) {
        _entries[i].component = nullptr;
        ++_holes;
        --_live;
        // Sweep when holes are the larger part and nobody walks the entries.
        if (_walkDepth == 0 && _holes > 32 && _holes * 2 > _entries.size()) MergePending();
        return;
    }
    auto it = std::find_if(_pending.begin(), _pending.end(), [&](const Entry& e) { return e.component == &c; });
    if (it != _pending.end()) {
        _pending.erase(it);
        --_live;
    }
}

Component* ComponentListBase::FirstComponent() const {
    for (const Entry& e : _entries)
        if (e.component) return e.component;
    Component* first = nullptr;
    uint64_t firstId = UINT64_MAX;
    for (const Entry& e : _pending)
        if (e.id < firstId) {
            first = e.component;
            firstId = e.id;
        }
    return first;
}

void ComponentListBase::EndWalk() {
    assert(_walkDepth > 0);
    if (--_walkDepth == 0 && (!_pending.empty() || _holes * 2 > _entries.size())) MergePending();
}

void ComponentListBase::MergePending() {
    assert(_walkDepth == 0);
    if (_holes > 0) {
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.component; }),
                       _entries.end());
        _holes = 0;
    }
    if (_pending.empty()) return;
    std::sort(_pending.begin(), _pending.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    const size_t middle = _entries.size();
    _entries.insert(_entries.end(), _pending.begin(), _pending.end());
    _pending.clear();
    std::inplace_merge(_entries.begin(), _entries.begin() + static_cast<std::ptrdiff_t>(middle), _entries.end(),
                       [](const Entry& a, const Entry& b) { return a.id < b.id; });
}

}  // namespace platform
