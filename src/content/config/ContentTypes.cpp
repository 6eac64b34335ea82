/*
 * Maps a platform to its path name; a value outside the enumeration becomes "Android".
 */
#include "content/config/ContentTypes.h"

namespace content {

std::string_view platformName(Platform platform) {
    switch (platform) {
        case Platform::Android: return "Android";
        case Platform::Windows: return "Windows";
    }
    return "Android";
}

}  // namespace content
