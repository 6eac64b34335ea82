#include "content/asset/Asset.h"
#include "engine/bundle/Asset.h"
#include "resource/loader/AddressTasks.h"

namespace resource {

std::optional<std::string> AddressLuaTask::load(const LoadArguments& arguments) {
    store(arguments);
    // Held for the rest of the run: chunks are read again (require after a reload) and
    // must not be unloaded under the VM.
    auto request = content::Asset::loadAsset(arguments.address);
    if (!request) return std::nullopt;
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(request->resultObj().object());
    if (!text || text->isDestroyed()) return std::nullopt;
    return std::string(text->bytes());
}

}  // namespace resource
