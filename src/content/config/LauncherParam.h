#pragma once
// The build-time parameters shipped inside the application. The record lives in the
// application's own data folder as "<dataPath>/Resources/LauncherParam.json" (the JSON
// convention of the catalogue); it is read-only content of the package.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/config/JsonSchema.h"

namespace content {

struct LauncherParam {
    bool release = false;        // read by nothing in the host
    bool aab = false;            // answers the scripts' "is this a release build" question
    std::string channel = "taptap";
    int64_t unZipSize = 0;       // total against which unpacking progress is shown
    // The publishers whose signatures content from the server must carry ("ed25519:" and 64
    // hexadecimal digits each; several while a key is rotated). None: content is taken
    // unsigned, as before signing existed (docs/UPDATE.md).
    std::vector<std::string> publisherKeys;

    // Loaded on first use and kept. A missing file gives the defaults; so does one that does
    // not parse (logged; it is package content, so it is not deleted).
    static std::shared_ptr<const LauncherParam> launcherParam();
    static std::string resourcePath();
    // Forgets the kept record so that the next use reads the file again.
    static void reload();

    // The channel becomes a folder name: it must be empty or one safe path segment.
    bool onDeserialized(std::string& error);
    static const json::RecordSchema& jsonSchema();
};

}  // namespace content
