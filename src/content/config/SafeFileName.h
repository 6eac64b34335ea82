#pragma once
// Names read from catalogue files become paths under the package, download and cache
// directories and URLs under the content server. A name is accepted only when it cannot
// leave the directory it is joined to:
//   - not empty, relative (no leading "/"), "/" as the only separator;
//   - no empty, "." or ".." segment;
//   - no backslash, colon (drive letters, URL schemes), "?" or "#" (they would make the
//     URL name another file than the disk path), and no control byte.
#include <string_view>

namespace content {

bool isSafeFileName(std::string_view name);

// A channel is one folder level: empty (no channel) or a safe name without "/".
bool isSafeChannel(std::string_view channel);

}  // namespace content
