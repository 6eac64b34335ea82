/*
 * Builds and throws the errors for a part used without an owner, such as "the layer names: used
 * while no engine::EngineRuntime is alive", or created while already live.
 */
#include "engine/core/Owned.h"

#include <string>

namespace engine {

NoOwnerError::NoOwnerError(const char* part, const char* owner)
    : std::logic_error(std::string(part) + ": used while no " + owner + " is alive") {}

void throwNoOwner(const char* part, const char* owner) { throw NoOwnerError(part, owner); }

void throwAlreadyOwned(const char* part) { throw std::logic_error(std::string(part) + " already has an owner"); }

}  // namespace engine
