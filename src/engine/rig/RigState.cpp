/*
 * Gives the rig's shared state one owned instance: `parts::rig` creates it, and the cameras reach
 * it through `current` or `find`.
 */
#include "engine/rig/RigState.h"

#include "engine/EngineParts.h"

namespace engine {
namespace {
constinit Owned<RigState> owned{"the camera rig", "engine::EngineRuntime"};
}  // namespace

RigState& RigState::current() { return owned.current(); }
RigState* RigState::find() { return owned.find(); }

OwnedPart parts::rig() { return owned.create(); }

}  // namespace engine
