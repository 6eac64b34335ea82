/*
 * Hands out instance ids from an atomic counter starting at 1, so objects constructed on different
 * threads draw different ids.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int32_t> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1)) {}
Object::Object(std::string name) : instanceId_(nextInstanceId.fetch_add(1)), name_(std::move(name)) {}

std::string Object::toString() const { return name_ + " (" + typeName() + ")"; }

}  // namespace engine
