/*
 * Compares paths by their components to tell whether one lies below the download directory or the
 * temporary cache.
 */
#include "content/download/ContentPathGuard.h"

#include "content/config/Assets.h"
#include "engine/app/Application.h"
#include "engine/file/ConfinedPath.h"

namespace content {

bool isPathInside(std::string_view path, std::string_view directory) {
    return !engine::confined::componentsBelow(path, directory).empty();
}

bool isDownloadTarget(std::string_view path) { return !downloadRootOf(path).empty(); }

std::string downloadRootOf(std::string_view path) {
    // The download directory is asked first, so it is the one returned should the two ever nest.
    if (isInDownloadDirectory(path)) return Assets::downloadDataPath();
    const std::string& cache = engine::Application::temporaryCachePath();
    return isPathInside(path, cache) ? cache : std::string();
}

bool isInDownloadDirectory(std::string_view path) { return isPathInside(path, Assets::downloadDataPath()); }

}  // namespace content
