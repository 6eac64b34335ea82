// The gameplay components the scripts drive: AnimatorMove and ParticleSystemComplete.
#include "engine/log/Log.h"
#include "presentation/gameplay/AnimatorMove.h"
#include "presentation/gameplay/ParticleSystemComplete.h"
#include "script/bind/Bindings.h"
#include "script/bind/ValueTypes.h"
#include "bridge/Binder.h"

namespace script {

void bindGameplay(lua_State* L) {
    using presentation::AnimatorMove;
    using presentation::ParticleSystemComplete;
    bridge::ModuleBinder root(L);
    root.klass<AnimatorMove, engine::Behaviour>("AnimatorMove")
        .method("init", "pos", [](AnimatorMove& m, glm::vec3 pos) { m.init(pos); })
        .method("reset", [](AnimatorMove& m) { m.reset(); })
        .field("isReach", &AnimatorMove::isReach)
        .field("isFightMap", &AnimatorMove::isFightMap);
    // The callback runs once, when the particle system stops, with `self` when one was
    // given; then both references are let go. A callback whose VM has gone is dropped.
    root.klass<ParticleSystemComplete, engine::Behaviour>("ParticleSystemComplete")
        .method("Add", "backCall, selfTable",
                [](ParticleSystemComplete& c, bridge::LuaFunction call, bridge::LuaTable self) {
                    if (call.isNil()) {
                        c.Add(nullptr);
                        return;
                    }
                    c.Add([call = std::move(call), self = std::move(self)] {
                        if (call.isNil()) return;
                        engine::Log::guarded([&] { self.isNil() ? call.call() : call.call(self); },
                                             "unknown exception in a particle completion callback");
                    });
                })
        .method("Clear", [](ParticleSystemComplete& c) { c.Clear(); });
}

}  // namespace script
