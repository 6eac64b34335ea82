// One frame's dispatch into the game table ("update", "fixedUpdate", "lateUpdate")
// through GameScene, against the same three calls made with plain lua_pcall: the cost
// of the VM itself. Compare the two lines of one run.
#include <benchmark/benchmark.h>

#include "host/game/GameScene.h"
#include "bridge/vm/Lua.h"

namespace {

const char* kGame = R"(
    game = { frames = 0 }
    function game.update(self) self.frames = self.frames + 1 end
    function game.fixedUpdate(self) end
    function game.lateUpdate(self) end
)";

void startVm() {
    script::Lua::Prepare();
    script::Lua::Initialize();
    script::Lua::luaState->doString(kGame);
}

void HostFrameDispatch(benchmark::State& state) {
    startVm();
    auto& scene = host::GameScene::Instance();
    scene.SetLuaPeer(script::Lua::luaState->getTable("game"));
    for (auto _ : state) {
        scene.update();
        scene.fixedUpdate();
        scene.lateUpdate();
    }
    host::GameScene::DestroyInstance();
    script::Lua::Shutdown();
}
BENCHMARK(HostFrameDispatch);

// The physical limit: the three functions and the table pinned in the registry, called
// with lua_pcall, as any host must at least do.
void PlainPcallDispatch(benchmark::State& state) {
    startVm();
    lua_State* L = script::Lua::raw();
    lua_getglobal(L, "game");
    int table = luaL_ref(L, LUA_REGISTRYINDEX);
    int functions[3];
    const char* names[3] = {"update", "fixedUpdate", "lateUpdate"};
    for (int i = 0; i < 3; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, table);
        lua_getfield(L, -1, names[i]);
        functions[i] = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pop(L, 1);
    }
    for (auto _ : state) {
        for (int f : functions) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, f);
            lua_rawgeti(L, LUA_REGISTRYINDEX, table);
            if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
        }
    }
    script::Lua::Shutdown();
}
BENCHMARK(PlainPcallDispatch);

}  // namespace
