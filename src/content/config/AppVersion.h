#pragma once
// A one-field version record, "appversion.json".
#include <string>
#include <string_view>

#include "content/config/JsonSchema.h"

namespace content {

struct AppVersion {
    static constexpr std::string_view fileName = "appversion.json";

    std::string version = "0.0.1";

    std::string ToString() const { return version; }
    // Writes the record crash-safely, creating the parent directory. Logs and returns false
    // on failure.
    bool save(const std::string& path) const;

    static const json::RecordSchema& jsonSchema();
};

}  // namespace content
