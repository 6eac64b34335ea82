#include "content/config/ContentLog.h"

#include "util/log/LogEx.h"

namespace content {

// Through the host's levelled front, so the content system's lines obey LogEx's level,
// switch and handler.
void contentLog(engine::LogSeverity severity, std::string_view message) {
    switch (severity) {
        case engine::LogSeverity::Info: util::LogEx::Info(message); break;
        case engine::LogSeverity::Warning: util::LogEx::Warning(message); break;
        case engine::LogSeverity::Error: util::LogEx::Error(message); break;
        case engine::LogSeverity::Exception: util::LogEx::Exception(message); break;
    }
}

}  // namespace content
