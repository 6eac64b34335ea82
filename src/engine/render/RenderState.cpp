/*
 * Keeps the one RenderState in an Owned slot: parts::render() creates it, and current() and find()
 * reach it.
 */
#include "engine/render/RenderState.h"

#include "engine/EngineParts.h"

namespace engine {
namespace {
constinit Owned<RenderState> owned{"the render state", "engine::EngineRuntime"};
}  // namespace

RenderState& RenderState::current() { return owned.current(); }
RenderState* RenderState::find() { return owned.find(); }

OwnedPart parts::render() { return owned.create(); }

}  // namespace engine
