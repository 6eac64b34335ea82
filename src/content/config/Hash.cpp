// Utility's MD5 digests.
#include <fmt/format.h>

#include "content/config/ContentLog.h"
#include "content/config/Utility.h"
#include "engine/hash/Md5.h"

namespace content {

// Takes bytes already in memory in a single update, so nothing is logged here.
std::string Utility::computeHash(std::span<const uint8_t> bytes) {
    engine::Md5 md5;
    md5.update(bytes.data(), bytes.size());
    return md5.finish();
}

// The failure text, not the returned hash, decides whether an error is logged; the caller gets
// ofFile's result either way.
std::string Utility::computeHash(const std::string& filename) {
    std::string failure;
    std::string hash = engine::Md5::ofFile(filename, failure);
    if (!failure.empty()) contentLog(engine::LogSeverity::Error, fmt::format("computeHash {}: {}", filename, failure));
    return hash;
}

}  // namespace content
