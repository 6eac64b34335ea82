#include "engine/physics/PhysicsWorld.h"

#include "engine/EngineParts.h"

namespace engine {
namespace {
constinit Owned<PhysicsWorld> owned{"the physics world", "engine::EngineRuntime"};
uint64_t nextGeneration = 1;
}  // namespace

// The world is made on the first use of a default-made part (a part starts empty, and the
// torn-down copy must cost nothing): see current().
PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the world (held past the engine's owner) find a new generation.
    if (world)
        for (Collider* collider : colliders) {
            if (collider->entry()) collider->entry()->inWorld = false;
        }
    world.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
}
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

PhysicsWorld& PhysicsWorld::current() {
    PhysicsWorld& state = owned.current();
    if (!state.world) {
        state.configuration = std::make_unique<btDefaultCollisionConfiguration>();
        state.dispatcher = std::make_unique<btCollisionDispatcher>(state.configuration.get());
        state.broadphase = std::make_unique<btDbvtBroadphase>();
        state.world = std::make_unique<btCollisionWorld>(state.dispatcher.get(), state.broadphase.get(),
                                                         state.configuration.get());
        state.generation = nextGeneration++;
    }
    return state;
}

PhysicsWorld* PhysicsWorld::find() { return owned.find(); }

OwnedPart parts::physics() { return owned.create(); }

}  // namespace engine
