#include "content/asset/Asset.h"
#include "engine/bundle/Asset.h"
#include "resource/loader/AddressTasks.h"

namespace resource {

std::optional<std::string> AddressLuaTask::load(LoadArguments&& arguments) {
    store(std::move(arguments));
    // Held for the rest of the run: chunks are read again (require after a reload) and
    // must not be unloaded under the VM.
    auto request = content::Asset::loadAsset(resAddress());
    if (!request) return std::nullopt;
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(request->resultObj().object());
    if (!text || text->isDestroyed()) return std::nullopt;
    return std::string(text->bytes());
}

}  // namespace resource
