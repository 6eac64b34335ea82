#pragma once
// Starts the VM in its fixed order, runs the entry chunk and shuts the VM down again.
// Chunks are read as script assets: the chunk name becomes a content address (see
// chunkAddress) whose bytes come from the asset loader.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/single/Singleton.h"

namespace script {

class LuaHelper : public host::Singleton<LuaHelper> {
public:
    using AssetLoader = std::function<std::optional<std::string>(const std::string& address)>;
    // The file a script asset is read from, as a person opens it (in simulation mode its
    // path below the game directory), or none.
    using SourceLocator = std::function<std::optional<std::string>(const std::string& address)>;

    std::string lua_path;

    void init(bool loadMain);
    void shutdown();
    // The chunk reader: chunk name to the bytes of its script asset, or none.
    std::optional<std::string> LoadLuaAsset(const std::string& path) const;
    // The name the chunk `path` is loaded under: "@" and its file when the locator knows
    // it, else "@" and the chunk name.
    std::string chunkSourceName(const std::string& path) const;

    // Where script assets come from: the content system's loader.
    static void setAssetLoader(AssetLoader loader);
    static void setSourceLocator(SourceLocator locator);

    void generatePath();
    void InitLuaVM();
    void initMainLua();

private:
    friend Singleton;
    LuaHelper() = default;
};

}  // namespace script
