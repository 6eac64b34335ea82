/*
 * Gathers what the stage, the timers, the packages and the button sound remember between frames
 * into one object, so that it all begins and ends with its owner.
 */
#pragma once
// Internal to the UI toolkit: its state, one part of engine::EngineRuntime.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/ui/UiObjects.h"
#include "engine/ui/UiToolkit.h"

namespace engine::ui::detail {

struct Timer {
    int64_t id = 0;
    double interval = 0;
    int remaining = 0;  // calls left; 0: until removed
    // On the unscaled clock, in seconds.
    double due = 0;
    std::function<void()> callback;
};

struct ToolkitState {
    std::string defaultFont;
    Event<const std::string&> defaultFontChanged;
    Translations translations;
    UiPackageRegistry packages;
    UiToolkit::ContentLoader contentLoader;
    std::vector<std::function<void(const std::shared_ptr<Texture>&)>> textureDestroyers;
    std::vector<std::function<void(const std::shared_ptr<AudioClip>&)>> audioDestroyers;
    // Bottom to top: the last entry is hit first.
    std::vector<std::weak_ptr<UiObject>> stage;
    bool tapsInstalled = false;
    std::vector<std::pair<int32_t, std::weak_ptr<UiObject>>> pressed;  // finger (-1: the mouse) -> object
    std::vector<Timer> timers;
    // Raised before each use, so the first id is 1 and ids are not reused within one state.
    int64_t lastTimerId = 0;
    bool timersInstalled = false;
    std::shared_ptr<AudioSource> buttonSound;
    float buttonSoundVolume = 1;
};

ToolkitState& toolkitState();

}  // namespace engine::ui::detail
