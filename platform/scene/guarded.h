// Runs an engine callback so that an exception thrown by game code is logged at the
// exception level and the frame goes on: one broken component must not end the game.
// Internal to the scene room.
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
