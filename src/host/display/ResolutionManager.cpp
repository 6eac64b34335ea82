/*
 * Keeps a shared table of widths and heights, the index in use and an optional layout hook. init
 * fills the table from the screen, SetResolution picks an entry, applies it and then calls the
 * hook, and the size getters read the picked entry. The memory queries stand apart and ask
 * SystemMemory.
 */
#include "host/display/ResolutionManager.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "host/display/DisplayParts.h"
#include "host/display/SystemMemory.h"

namespace host {
namespace {

struct State {
    std::vector<std::vector<int32_t>> table{{}, {}};
    int32_t index = 0;
    ResolutionManager::ContentScaleHook contentScale;
};

constinit engine::Owned<State> owned{"the resolution table", "host::DisplayRuntime"};
State& state() { return owned.current(); }

// Rounds to the nearest integer, halves to even (the default rounding mode).
int32_t roundToEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace

engine::OwnedPart parts::resolution() { return owned.create(); }

std::vector<std::vector<int32_t>>& ResolutionManager::resolutionWidths() { return state().table; }

int32_t ResolutionManager::index() { return state().index; }

void ResolutionManager::init(int32_t) {
    const int32_t w = engine::Screen::width();
    const int32_t h = engine::Screen::height();
    engine::Log::error(std::to_string(w) + "," + std::to_string(h));
    auto& table = state().table;
    for (int i = 0; i < 3; ++i) {
        // A 1080 x 1920 screen gives 1080 x 1920, then 810 x 1440, then 540 x 960.
        table[0].push_back(roundToEven(w - i * 0.25 * w));
        table[1].push_back(roundToEven(h - i * 0.25 * h));
    }
}

void ResolutionManager::SetResolution(int32_t index) {
    auto& s = state();
    // The width row's length stands for both rows, so code that edits the table through
    // resolutionWidths must keep them equally long.
    const auto count = static_cast<int32_t>(s.table[0].size());
    if (count == 0) {
        engine::Log::error("SetResolution:" + std::to_string(index) + " ignored: the resolution table is empty");
        return;
    }
    // The remainder of a negative number is negative or zero in C++, hence the second step: with 3
    // entries, -1 gives -1 + 3 = 2, and 4 gives 1.
    s.index = ((index % count) + count) % count;
    engine::Log::error("SetResolution:" + std::to_string(index));
    engine::Screen::setResolution(s.table[0][s.index], s.table[1][s.index], true);
    if (s.contentScale) s.contentScale(kDesignWidth, kDesignHeight);
}

void ResolutionManager::setQuality(int32_t quality) {
    if (quality == 2) SetResolution(2);
    else if (quality == 1) SetResolution(0);
}

int32_t ResolutionManager::getWidth() {
    auto& s = state();
    return s.table[0].empty() ? engine::Screen::width() : s.table[0][s.index];
}

int32_t ResolutionManager::getHeight() {
    auto& s = state();
    return s.table[1].empty() ? engine::Screen::height() : s.table[1][s.index];
}

bool ResolutionManager::IsLowPerformance() { return SystemMemory::sizeMB() < 4040; }

// Integer division drops the rest: 4040 gives 4 and 4039 gives 3, so IsLowPerformance is true
// exactly when this is below 4.
int32_t ResolutionManager::GetMem() { return SystemMemory::sizeMB() / 1010; }

void ResolutionManager::setContentScaleHook(ContentScaleHook hook) { state().contentScale = std::move(hook); }

}  // namespace host
