// One frame of input with ten fingers on the screen (five sliding in circles, five held
// still): the engine device applying the frame, then the recognizer's frame pass with a
// handler on each of the seven events. Beside it the least any recognizer must do: apply
// the frame and copy the ten touches into a reused list. Each line reports the heap
// allocations per frame in steady state (after a warm-up), which must be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/EngineRuntime.h"
#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevice.h"
#include "engine/time/Time.h"
#include "host/game/GameScene.h"
#include "host/game/GameTableGestures.h"
#include "input/InputHandler.h"
#include "input/InputManager.h"
#include "input/InputRuntime.h"
#include "bridge/vm/Lua.h"

namespace {

using input::InputManager;

constexpr int kFingers = 10;
constexpr int kWarmUpFrames = 120;

// Fresh owners of the layers the passes run on, for each benchmark.
struct Owners {
    engine::EngineRuntime engine;
    input::InputRuntime input;
};

struct Device {
    std::shared_ptr<engine::ManualTimeSource> clock = std::make_shared<engine::ManualTimeSource>();
    long frame = 0;

    Device() {
        engine::Screen::setSize(1080, 1920);
        engine::Time::setSource(clock);
        for (int f = 0; f < kFingers; ++f) engine::InputDevice::touchDown(f, position(f));
    }

    glm::vec2 position(int finger) const {
        glm::vec2 centre(100.0f + 90.0f * finger, 960.0f);
        if (finger % 2) return centre;  // held still
        double angle = frame * 0.2 + finger;
        return centre + 40.0f * glm::vec2(std::cos(angle), std::sin(angle));
    }

    // One frame of the device: the clock moves on, sliding fingers move, the frame is applied.
    void next() {
        ++frame;
        clock->advance(1.0 / 60);
        for (int f = 0; f < kFingers; f += 2) engine::InputDevice::touchMove(f, position(f));
        engine::InputDevice::applyFrame();
    }
};

void reportAllocations(benchmark::State& state, size_t before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}

void RecognizerFramePass(benchmark::State& state) {
    Owners owners;
    Device device;
    size_t records = 0;
    auto count = [&](input::InputDataList& list) { records += list.size(); };
    for (auto* event : {&InputManager::Down(), &InputManager::Up(), &InputManager::Click(), &InputManager::MultiClick(),
                        &InputManager::DoubleClick(), &InputManager::Holding(), &InputManager::Sliding()})
        event->add(count);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        device.next();
        InputManager::Update();
    }
    records = 0;
    size_t before = bench::allocationCount();
    for (auto _ : state) {
        device.next();
        InputManager::Update();
    }
    reportAllocations(state, before);
    state.counters["records/frame"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RecognizerFramePass);

// The same pass with InputHandler handing the lists to empty "si_" functions of a game
// table: what the scripts' forwarding adds. The Lua heap's growth is reported apart
// (the collector is stopped while measuring).
void RecognizerWithScriptForwarding(benchmark::State& state) {
    Owners owners;
    script::Lua::Prepare();
    script::Lua::Initialize();
    script::Lua::luaState->doString(R"(
        game = { calls = 0 }
        function game.si_down(self, list) end
        function game.si_up(self, list) end
        function game.si_holding(self, list) self.calls = self.calls + 1 end
        function game.si_sliding(self, list) self.calls = self.calls + 1 end
    )");
    host::GameScene::Instance().SetLuaPeer(script::Lua::luaState->getTable("game"));
    auto handler = input::InputHandler::Instance();
    handler->setListener(std::make_shared<host::GameTableGestures>());
    handler->init();
    {
        Device device;
        for (int i = 0; i < kWarmUpFrames; ++i) {
            device.next();
            InputManager::Update();
        }
        lua_State* L = script::Lua::raw();
        lua_gc(L, LUA_GCSTOP, 0);
        double luaBefore = lua_gc(L, LUA_GCCOUNT, 0) * 1024.0 + lua_gc(L, LUA_GCCOUNTB, 0);
        size_t before = bench::allocationCount();
        for (auto _ : state) {
            device.next();
            InputManager::Update();
        }
        reportAllocations(state, before);
        double luaAfter = lua_gc(L, LUA_GCCOUNT, 0) * 1024.0 + lua_gc(L, LUA_GCCOUNTB, 0);
        lua_gc(L, LUA_GCRESTART, 0);
        state.counters["lua_bytes/frame"] = benchmark::Counter(luaAfter - luaBefore, benchmark::Counter::kAvgIterations);
    }
    auto calls = script::Lua::luaState->doString("return game.calls");
    state.counters["si_calls/frame"] = benchmark::Counter(calls.empty() ? 0 : calls.front().asNumber(),
                                                          benchmark::Counter::kAvgIterations);
    // As the Launcher tears input down, so that the next run registers again.
    handler->Destory();
    host::GameScene::DestroyInstance();
    script::Lua::Shutdown();
}
BENCHMARK(RecognizerWithScriptForwarding);

// The floor: the same device frame, and the touches copied out once.
void ReadTouchesOnly(benchmark::State& state) {
    Owners owners;
    Device device;
    std::vector<engine::Touch> copy;
    copy.reserve(kFingers);
    for (int i = 0; i < kWarmUpFrames; ++i) device.next();
    size_t before = bench::allocationCount();
    for (auto _ : state) {
        device.next();
        copy.clear();
        for (int i = 0; i < engine::Input::touchCount(); ++i) copy.push_back(engine::Input::getTouch(i));
        benchmark::DoNotOptimize(copy.data());
    }
    reportAllocations(state, before);
}
BENCHMARK(ReadTouchesOnly);

}  // namespace
