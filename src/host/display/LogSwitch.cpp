#include "host/display/LogSwitch.h"

#include <optional>

#include "engine/log/Log.h"
#include "engine/testing/Reset.h"

namespace host {
namespace {

// The sink to restore, while the log is off.
std::optional<engine::Log::Sink>& savedSink() {
    static std::optional<engine::Log::Sink> sink;
    return sink;
}

const bool resetHookAdded = (engine::addResetHook([] { LogSwitch::setEnabled(true); }), true);

}  // namespace

void LogSwitch::setEnabled(bool enabled) {
    auto& saved = savedSink();
    if (!enabled && !saved) {
        saved = engine::Log::setSink([](engine::LogSeverity, const std::string&) {});
    } else if (enabled && saved) {
        engine::Log::setSink(std::move(*saved));
        saved.reset();
    }
}

bool LogSwitch::enabled() { return !savedSink().has_value(); }

}  // namespace host
