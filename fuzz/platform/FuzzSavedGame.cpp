// Any file as a saved game: decoding never reads past it, and what decodes encodes back to
// a file that decodes to the same version.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/backend/DirectoryGamesService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::DirectoryGamesService;
    const std::string file(reinterpret_cast<const char*>(data), size);
    auto version = DirectoryGamesService::decode(file);
    if (!version) return 0;
    auto again = DirectoryGamesService::decode(
        DirectoryGamesService::encode(version->bytes, version->playedTimeMs, version->description));
    check(again && again->bytes == version->bytes && again->playedTimeMs == version->playedTimeMs);
    return 0;
}
