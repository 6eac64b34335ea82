#pragma once
// The table of three screen resolutions derived from the device's native one (full, three
// quarters, half), switched when the scene environment changes its quality, and whether
// the device counts as low on memory. Static; main thread.
#include <cstdint>
#include <functional>
#include <vector>

namespace host {

class ResolutionManager {
public:
    // Entry 0 widths, entry 1 heights, at matching positions.
    static std::vector<std::vector<int32_t>>& resolutionWidths();
    static int32_t index();

    // Appends full, three-quarter and half of the screen's current resolution (rounded to
    // the nearest integer, ties to even). Each call appends three more pairs. The argument
    // is not used. Called by Launcher.init.
    static void init(int32_t index);
    // Switches to the entry at index modulo the table size, full screen, and lays the user
    // interface out for 1080 x 1920. An empty table (init not run) is reported and changes
    // nothing; a negative index counts from the end.
    static void SetResolution(int32_t index);
    // 2: half size; 1: full size; anything else changes nothing.
    static void setQuality(int32_t quality);
    // The entry in use; the screen's own size while the table is empty.
    static int32_t getWidth();
    static int32_t getHeight();

    static bool IsLowPerformance();  // reported memory below 4040 MB
    static int32_t GetMem();         // reported memory / 1010: roughly gigabytes

    // The UI toolkit's content scale, given the design size (the UI toolkit fills it).
    using ContentScaleHook = std::function<void(int32_t designWidth, int32_t designHeight)>;
    static void setContentScaleHook(ContentScaleHook hook);

    static constexpr int32_t kDesignWidth = 1080;
    static constexpr int32_t kDesignHeight = 1920;
};

}  // namespace host
