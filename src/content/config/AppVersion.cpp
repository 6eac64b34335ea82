/*
 * Saves the version record as JSON, replacing the whole file at once, and supplies the schema that
 * names its single key.
 */
#include "content/config/AppVersion.h"

#include <fmt/format.h>

#include "content/config/ContentLog.h"
#include "content/config/FileAccess.h"
#include "content/config/Json.h"

namespace content {

bool AppVersion::save(const std::string& path) const {
    std::string error;
    if (writeFileAtomically(path, json::toJson(*this), error)) return true;
    contentLog(engine::LogSeverity::Error, fmt::format("save app version failed: {}", error));
    return false;
}

// Built on the first call and shared afterwards, so the returned reference stays valid.
const json::RecordSchema& AppVersion::jsonSchema() {
    static const json::RecordSchema schema{"AppVersion", {json::field<&AppVersion::version>("version")}};
    return schema;
}

}  // namespace content
