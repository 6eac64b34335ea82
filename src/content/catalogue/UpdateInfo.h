#pragma once
// The update information on the content server: which version list is current there.
#include <cstdint>
#include <string>

#include "content/config/JsonSchema.h"

namespace content {

struct UpdateInfo {
    static constexpr std::string_view fileName = "updateInfo.json";  // build side; the host fetches the full URL

    std::string file;  // the version list, relative to the server's download URL
    std::string hash;  // its MD5; empty: not verified
    std::string sha256;  // its SHA-256, written by signed builds only; empty: not verified
    uint64_t size = 0;
    std::string version;            // carried, not read by the host
    std::string downloadURL;        // carried, not read by the host
    std::string playerDownloadURL;  // carried, not read by the host

    // An empty `file` is accepted (the caller falls back to "versions.json"); any other must
    // be a safe file name.
    bool onDeserialized(std::string& error);
    static const json::RecordSchema& jsonSchema();
};

}  // namespace content
