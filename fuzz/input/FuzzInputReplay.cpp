// Arbitrary bytes as a replay file: the reader either accepts them (events in time order,
// every value within its limits) or names the faulty line; an accepted replay is then
// played through the input device frame by frame, whose touches must stay consistent.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string_view>

#include "engine/EngineRuntime.h"
#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputReplay.h"
#include "engine/input/InputReplayPlayer.h"
#include "engine/time/Time.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void play(const engine::InputReplay& replay) {
    engine::EngineRuntime engine;
    auto clock = std::make_shared<engine::ManualTimeSource>();
    engine::Time::setSource(clock);
    engine::InputReplayPlayer::install(replay);
    // Frames of 1/30 s until everything is fed and applied, capped for long replays.
    for (int frame = 0; frame < 2000; ++frame) {
        engine::InputDevice::applyFrame();
        std::set<int32_t> fingers;
        for (int i = 0; i < engine::Input::touchCount(); ++i) {
            auto touch = engine::Input::getTouch(i);
            check(fingers.insert(touch.fingerId).second);  // one touch per finger
            check(std::isfinite(touch.position.x) && std::isfinite(touch.position.y));
        }
        for (int b = 0; b < engine::Input::kMouseButtons; ++b)
            check(!(engine::Input::getMouseButtonDown(b) && engine::Input::getMouseButtonUp(b)));
        if (engine::InputReplayPlayer::pending() == 0 && frame > 4) break;
        if (!replay.events.empty()) clock->advance(replay.events.back().time / 1000 + 1.0 / 30);
    }
    engine::InputReplayPlayer::uninstall();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = engine::parseInputReplay(text);
    if (!result.ok()) {
        check(result.error.rfind("line ", 0) == 0 || result.error == "larger than 16 MiB");
        return 0;
    }
    const auto& replay = *result.replay;
    double last = 0;
    for (const auto& e : replay.events) {
        check(e.time >= last && e.time <= engine::InputReplay::kMaxTime);
        check(std::fabs(e.position.x) <= engine::InputReplay::kMaxCoordinate);
        check(std::fabs(e.position.y) <= engine::InputReplay::kMaxCoordinate);
        check(e.id >= 0);
        last = e.time;
    }
    if (replay.screen) check(replay.screen->width >= 1 && replay.screen->height >= 1);
    play(replay);
    return 0;
}
