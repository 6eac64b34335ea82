#pragma once
// One content group of the version list: which manifest file is current for it.
#include <cstdint>
#include <memory>
#include <string>

#include "content/config/JsonSchema.h"

namespace content {

class Manifest;

struct Version {
    // The largest manifest a list may name: far above any real one (100 000 assets take
    // about 20 MB), so that a size from a broken or hostile list never sizes a download.
    static constexpr uint64_t maxSize = uint64_t{64} << 20;

    std::string maxVer;  // major version label
    int32_t minVer = 0;
    std::string name;    // unique within a list; key of the list's index
    std::string file;    // manifest file, relative to the package and download dirs and the server
    std::string hash;    // MD5 of the manifest file
    std::string sha256;  // its SHA-256, written by signed builds only
    uint64_t size = 0;
    std::shared_ptr<Manifest> manifest;  // attached once loaded; not serialized

    // The build tools' manifest file name: "{name in lower case}_{hash}_{maxVer}.{minVer}.json".
    std::string getFileName() const;

    static const json::RecordSchema& jsonSchema();
};

}  // namespace content
