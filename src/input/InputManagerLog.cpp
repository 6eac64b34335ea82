// The debug lines of the frame pass: one warning per emitted record, kind by kind.
#include <fmt/format.h>

#include "engine/log/Log.h"
#include "input/InputManager.h"
#include "input/VectorText.h"

namespace input {
namespace {

void logPositions(const char* prefix, const InputDataList& list) {
    for (const auto& d : list) engine::Log::warning(fmt::format("{}{} Pos={}", prefix, d.Id, vectorText(d.Current)));
}

}  // namespace

void InputManager::LogRecords() {
    auto& l = lists();
    logPositions("Down: Id=", *l.down);
    logPositions("Up: Id=", *l.up);
    logPositions("Click: Id=", *l.click);
    logPositions("MultiClick: Id=", *l.multiClick);
    logPositions("DClick: Id=", *l.doubleClick);
    logPositions("Holding: Id=", *l.holding);
    for (const auto& d : *l.sliding)
        engine::Log::warning(fmt::format("Sliding: Id={} Begin={} End={}", d.Id, vectorText(d.Start), vectorText(d.Current)));
}

}  // namespace input
