/*
 * Checks names byte by byte, then segment by segment.
 */
#include "content/config/SafeFileName.h"

namespace content {

bool isSafeFileName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not count as control bytes.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':' || c == '?' || c == '#') return false;
    }
    size_t start = 0;
    // Including the end catches a trailing slash: "a/" leaves start at 2, and the empty segment
    // there is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        std::string_view segment = name.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = slash + 1;
    }
    return true;
}

bool isSafeChannel(std::string_view channel) {
    return channel.empty() || (channel.find('/') == std::string_view::npos && isSafeFileName(channel));
}

}  // namespace content
