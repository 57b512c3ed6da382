/*
 * Numbers objects from one atomic counter and empties an object's shared cell on destruction.
 */
#include "platform/scene/object.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
}

Object::Object() : _instanceId(g_nextInstanceId++), _cell(std::make_shared<ObjectCell>()) { _cell->object = this; }

Object::~Object() { _cell->object = nullptr; }

}  // namespace platform
