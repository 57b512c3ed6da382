/*
 * Keeps components in a vector sorted by instance id, so a lookup is a binary search and a walk
 * follows creation order. During a walk the vector keeps its size and order: removal only empties
 * a slot, and additions wait in _pending. Once no walk is running, Sweep closes the holes and
 * merges the waiting entries.
 */
#include "platform/scene/component_list.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/component.h"

namespace platform {

std::vector<ComponentListBase::Entry>::const_iterator ComponentListBase::LowerBound(uint64_t id) const {
    return std::lower_bound(_entries.begin(), _entries.end(), id,
                            [](const Entry& e, uint64_t wanted) { return e.id < wanted; });
}

size_t ComponentListBase::Find(uint64_t id) const {
    const auto it = LowerBound(id);
    // LowerBound stops at the next higher id when the wanted one is absent: with ids 2, 5, 9,
    // looking for 4 lands on 5, and the comparison turns that into SIZE_MAX.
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
        // During a walk the hole stays empty, since a loop that has not reached it yet would visit
        // the component in the same pass.
        if (_walkDepth == 0) {
            // Refill the hole it left: same id, same place.
            _entries[i].component = &c;
            --_holes;
            return;
        }
    }
    if (_walkDepth > 0) {
        if (!Contains(c)) _pending.push_back({id, &c});
        return;
    }
    // Usually the newest component, at the end.
    _entries.insert(_entries.begin() + (LowerBound(id) - _entries.cbegin()), {id, &c});
}

void ComponentListBase::Remove(const Component& c) {
    if (const size_t i = Find(c.InstanceId()); i != SIZE_MAX && _entries[i].component == &c) {
        _entries[i].component = nullptr;
        // With 33 holes, a list of 65 entries is swept (66 > 65) but one of 66 is not.
        ++_holes;
        // Sweep when holes are the larger part and nobody walks the entries.
        if (_walkDepth == 0 && _holes > 32 && _holes * 2 > _entries.size()) Sweep();
        return;
    }
    auto it = std::find_if(_pending.begin(), _pending.end(), [&](const Entry& e) { return e.component == &c; });
    if (it != _pending.end()) _pending.erase(it);
}

Component* ComponentListBase::FirstComponent() const {
    for (const Entry& e : _entries)
        if (e.component) return e.component;
    // _pending is in order of addition, so the lowest id has to be searched for.
    const auto first = std::min_element(_pending.begin(), _pending.end(), ById);
    return first == _pending.end() ? nullptr : first->component;
}

void ComponentListBase::EndWalk() {
    assert(_walkDepth > 0);
    // Only the outermost walk may sweep, because moving entries would upset the index of a loop
    // still running.
    if (--_walkDepth == 0 && (!_pending.empty() || _holes * 2 > _entries.size())) Sweep();
}

void ComponentListBase::Sweep() {
    assert(_walkDepth == 0);
    // Holes go first: a component removed and added again during a walk has a hole and a pending
    // entry with the same id, and ids must stay unique.
    if (_holes > 0) {
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.component; }),
                       _entries.end());
        _holes = 0;
    }
    if (_pending.empty()) return;
    std::sort(_pending.begin(), _pending.end(), ById);
    const size_t middle = _entries.size();
    _entries.insert(_entries.end(), _pending.begin(), _pending.end());
    _pending.clear();
    // Both parts are sorted by now, so 2, 5, 9 and 3, 7 merge into 2, 3, 5, 7, 9.
    std::inplace_merge(_entries.begin(), _entries.begin() + static_cast<std::ptrdiff_t>(middle), _entries.end(), ById);
}

}  // namespace platform
