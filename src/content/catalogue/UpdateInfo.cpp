/*
 * Checks update information after it is read and maps its fields to JSON. The check covers only
 * the file name; hashes, size and addresses are accepted as they come.
 */
#include "content/catalogue/UpdateInfo.h"

#include <fmt/format.h>

#include "content/config/SafeFileName.h"

namespace content {

bool UpdateInfo::onDeserialized(std::string& error) {
    // Empty is let through before the name check because the caller has a fallback for it. The
    // error text is written only on rejection.
    if (file.empty() || isSafeFileName(file)) return true;
    error = fmt::format("UpdateInfo: unsafe file name \"{}\"", file);
    return false;
}

// The SHA-256 key is optional so that information from unsigned builds still loads.
const json::RecordSchema& UpdateInfo::jsonSchema() {
    static const json::RecordSchema schema{"UpdateInfo",
                                           {
                                               json::field<&UpdateInfo::file>("file"),
                                               json::field<&UpdateInfo::hash>("hash"),
                                               json::optionalField<&UpdateInfo::sha256>("sha256"),
                                               json::field<&UpdateInfo::size>("size"),
                                               json::field<&UpdateInfo::version>("version"),
                                               json::field<&UpdateInfo::downloadURL>("downloadURL"),
                                               json::field<&UpdateInfo::playerDownloadURL>("playerDownloadURL"),
                                           }};
    return schema;
}

}  // namespace content
