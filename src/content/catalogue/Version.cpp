/*
 * Derives a version's file name from its fields and maps those fields to JSON. The derived name
 * does not read the separate file field, so the two can differ.
 */
#include "content/catalogue/Version.h"

#include <fmt/format.h>

namespace content {

std::string Version::getFileName() const {
    std::string lower = name;
    // Lowers ASCII letters only, on a copy, independent of locale; other bytes pass unchanged.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Name "Base", hash "ab12" and versions 1 and 4 give "base_ab12_1.4.json"; the hash keeps its
    // case.
    return fmt::format("{}_{}_{}.{}.json", lower, hash, maxVer, minVer);
}

const json::RecordSchema& Version::jsonSchema() {
    static const json::RecordSchema schema{"Version",
                                           {
                                               json::field<&Version::maxVer>("maxVer"),
                                               json::field<&Version::minVer>("minVer"),
                                               json::field<&Version::name>("name"),
                                               json::field<&Version::file>("file"),
                                               json::field<&Version::hash>("hash"),
                                               json::optionalField<&Version::sha256>("sha256"),
                                               json::field<&Version::size>("size"),
                                           }};
    return schema;
}

}  // namespace content
