/*
 * Turns the engine log off by swapping in a sink that drops its lines, and on again by putting the
 * saved sink back. The saved sink doubles as the on/off state, so a repeated call with the same
 * value changes nothing.
 */
#include "host/display/LogSwitch.h"

#include <memory>

#include "engine/log/Log.h"
#include "host/display/DisplayParts.h"

namespace host {
namespace {

// The sink to restore while the log is off; restored when the owner goes.
struct SwitchState {
    std::unique_ptr<engine::Log::Sink> saved;

    SwitchState() = default;
    // Moving leaves the source's pointer null, so the destructor of a moved-from state restores
    // nothing.
    SwitchState(SwitchState&&) = default;
    SwitchState& operator=(SwitchState&&) = default;
    ~SwitchState() {
        if (saved) engine::Log::setSink(std::move(*saved));
    }
};

constinit engine::Owned<SwitchState> owned{"the log switch", "host::DisplayRuntime"};

}  // namespace

engine::OwnedPart parts::logSwitch() { return owned.create(); }

void LogSwitch::setEnabled(bool enabled) {
    auto& saved = owned.current().saved;
    if (!enabled && !saved) {
        saved = std::make_unique<engine::Log::Sink>(engine::Log::setSink([](engine::LogSeverity, const std::string&) {}));
    } else if (enabled && saved) {
        engine::Log::setSink(std::move(*saved));
        saved.reset();
    }
}

bool LogSwitch::enabled() { return owned.current().saved == nullptr; }

}  // namespace host
