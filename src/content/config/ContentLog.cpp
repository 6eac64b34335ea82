#include "content/config/ContentLog.h"

namespace content {

void contentLog(engine::LogSeverity severity, std::string_view message) {
    engine::Log::write(severity, message);
}

}  // namespace content
