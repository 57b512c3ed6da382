// Identity and weak references shared by scene objects and components.
// Every engine object has a process-unique instance id and a small shared cell
// that points back at it; Ref<T> holds the cell, so it reads as empty once the
// object is destroyed (at the end of the frame), never as a dangling pointer.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class Object;

/// The shared cell a Ref reads through; cleared when its object is destroyed.
struct ObjectCell {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Process-unique, never reused; stable for the object's life.
    uint64_t InstanceId() const { return _instanceId; }
    /// Hash code of the object (used by hashes that fold in object identity).
    int32_t GetHashCode() const { return static_cast<int32_t>(_instanceId); }
    const std::shared_ptr<ObjectCell>& Cell() const { return _cell; }

private:
    uint64_t _instanceId = 0;
    std::shared_ptr<ObjectCell> _cell;
};

/// A weak reference to a scene object, a transform or a component. Empty once the
/// target is destroyed. Use it for every reference that can outlive its target.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _cell(target ? target->Cell() : nullptr) {}
    Ref(T& target) : _cell(target.Cell()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& other)
        : Ref(other.Get()) {}

    /// The target, or nullptr when unset or destroyed.
    T* Get() const { return _cell && _cell->object ? static_cast<T*>(_cell->object) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { _cell.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    std::shared_ptr<ObjectCell> _cell;
};

}  // namespace platform
