/*
 * Builds the address by plain text steps: with the directory "scripts/", the name "ui\panel"
 * becomes "scripts/ui/panel.bytes".
 */
#include "script/startup/ChunkAddress.h"

namespace script {
namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string chunkAddress(const std::string& luaPath, std::string chunkName) {
    const std::string suffix = ".lua";
    if (chunkName.size() < suffix.size() || chunkName.compare(chunkName.size() - suffix.size(), suffix.size(), suffix) != 0)
        chunkName += suffix;
    replaceAll(chunkName, "\\", "/");
    std::string address = luaPath + chunkName;
    // Runs over the whole address, so a ".lua" inside luaPath is replaced too.
    replaceAll(address, ".lua", ".bytes");
    return address;
}

}  // namespace script
