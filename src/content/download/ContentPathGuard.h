#pragma once
// Where the downloader may write and delete. Save paths are built from catalogue names by
// plain concatenation; the catalogue refuses unsafe names when it loads, and this guard
// checks again at the point of use, so that no path built elsewhere can make the downloader
// write or delete outside its directories.
//
// A path is inside a directory when, both made absolute and lexically normalized ("." and
// ".." folded, repeated separators dropped), the directory's components are a proper prefix
// of the path's. Links on the disk are dealt with where files are opened and deleted: below
// its directory, no link is followed (engine/file/ConfinedPath.h).
#include <string>
#include <string_view>

namespace content {

bool isPathInside(std::string_view path, std::string_view directory);

// The download directory (Assets::downloadDataPath) or the temporary cache: the two places
// downloads are saved.
bool isDownloadTarget(std::string_view path);
// Which of the two holds `path` (the directory to walk from without following links);
// empty when neither does.
std::string downloadRootOf(std::string_view path);

// The download directory only: the one place content files are deleted from.
bool isInDownloadDirectory(std::string_view path);

}  // namespace content
