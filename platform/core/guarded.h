// Guarded calls: runs engine callbacks into game code (component hooks, messages, event
// handlers, tween callbacks) so that an exception is logged at the exception level and
// the frame goes on: one broken component must not end the game. Every engine room that
// calls back into components uses this, so the rule is the same everywhere.
#pragma once

#include <exception>
#include <stdexcept>

#include "platform/core/log.h"

namespace platform {

template <class Fn> void Guarded(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception(std::runtime_error("unknown exception in a component callback"));
    }
}

}  // namespace platform
