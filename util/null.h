// Plain null tests on pointers, for readability at call sites (Null::Is(target)).
// A Ref<T> whose target was destroyed reads as nullptr through Get(), so
// Null::Is(ref.Get()) also covers destroyed targets.
#pragma once

#include <cstddef>

struct Null {
    template <class T> static bool Is(const T* obj) { return obj == nullptr; }
    static bool Is(std::nullptr_t) { return true; }
    template <class T> static bool IsNot(const T* obj) { return obj != nullptr; }
    static bool IsNot(std::nullptr_t) { return false; }
};
