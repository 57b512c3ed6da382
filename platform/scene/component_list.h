// ComponentList: a set of components kept in creation order, for the engine's per-frame
// work. The world keeps one per looked-up type (the components of active objects, for
// FindObjectsOfType) and one of its behaviours; each system keeps one of the enabled
// components it serves (joined in OnEnable, left in OnDisable).
//
// Adding and removing are cheap (a component made last is appended; removal leaves a
// hole that is swept later) and both are safe while the list is walked: a member removed
// during a walk is not visited after its removal, and a member added during a walk is
// first visited by the next walk. Components are identified by their instance id, which
// grows with creation, so creation order needs no counter of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Component;

/// The untyped list; ComponentList<T> below is what engine code holds.
class ComponentListBase {
public:
    /// Adds c; nothing if it is already a member.
    void Add(Component& c);
    /// Removes c; nothing if it is not a member.
    void Remove(const Component& c);
    bool Contains(const Component& c) const;
    /// No members.
    bool Empty() const { return Size() == 0; }
    /// Number of members (additions made during a walk included).
    size_t Size() const { return _entries.size() - _holes + _pending.size(); }

    /// Calls fn(Component&) for each member in creation order (see the rules above).
    template <class Fn> void ForEachComponent(Fn&& fn) {
        BeginWalk();
        const size_t n = _entries.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = _entries[i].component) fn(*c);
        EndWalk();
    }
    /// Calls fn(Component&) for each member, additions made during a running walk included
    /// (those last, in no set order): for filling another list from this one at any time.
    template <class Fn> void ForEachMember(Fn&& fn) {
        BeginWalk();
        const size_t n = _entries.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = _entries[i].component) fn(*c);
        for (size_t i = 0; i < _pending.size(); ++i) fn(*_pending[i].component);
        EndWalk();
    }
    /// The first member in creation order, or nullptr.
    Component* FirstComponent() const;

private:
    struct Entry {
        uint64_t id = 0;
        Component* component = nullptr;  // nullptr: a hole left by Remove
    };
    static bool ById(const Entry& a, const Entry& b) { return a.id < b.id; }

    void BeginWalk() { ++_walkDepth; }
    void EndWalk();
    // The first entry whose id is not below id.
    std::vector<Entry>::const_iterator LowerBound(uint64_t id) const;
    // Index of the entry with that id in the sorted list, or SIZE_MAX.
    size_t Find(uint64_t id) const;
    // Drops the holes and merges the additions made during walks.
    void Sweep();

    std::vector<Entry> _entries;  // ascending ids
    std::vector<Entry> _pending;  // added during a walk; merged when the last walk ends
    size_t _holes = 0;
    int _walkDepth = 0;
};

/// A ComponentListBase whose members are all of type T.
template <class T> class ComponentList : public ComponentListBase {
public:
    void Add(T& c) { ComponentListBase::Add(c); }
    void Remove(const T& c) { ComponentListBase::Remove(c); }

    /// Calls fn(T&) for each member in creation order.
    template <class Fn> void ForEach(Fn&& fn) {
        ForEachComponent([&](Component& c) { fn(static_cast<T&>(c)); });
    }
    T* First() const { return static_cast<T*>(FirstComponent()); }
    /// The members in creation order.
    std::vector<T*> ToVector() {
        std::vector<T*> out;
        out.reserve(Size());
        ForEach([&](T& c) { out.push_back(&c); });
        return out;
    }
};

}  // namespace platform
