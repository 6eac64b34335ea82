#pragma once
// Builds a bundle file from named entries: what the content packer and the tests use.
// Entries keep the order they were added in; records are checked with the same rules the
// reader applies, so what the writer accepts the reader opens. Refusals return false with
// the reason in error(); nothing throws.
//
//   engine::BundleWriter writer("ui_common");
//   writer.addText("Assets/Lua/main.bytes", chunk);
//   writer.addTemplate("Assets/Prefabs/Knight.prefab", tree);
//   writer.writeFile(path, prefix);  // prefix: the bytes ahead of the bundle, if any
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/Records.h"

namespace engine {

class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName);

    bool addText(std::string name, std::string bytes);
    bool addTemplate(std::string name, const ObjectTreeRecord& tree);
    // Scenes are found by this path, or by its file name without the extension.
    bool addScene(std::string path, const ObjectTreeRecord& tree);
    bool addData(std::string name, const DataRecord& record);
    // Makes an added entry a sub-asset of another: loaded with it by loadAssetWithSubAssets.
    // Neither may be a scene, and owners are main assets (one level).
    bool setOwner(std::string_view subAsset, std::string_view owner);

    const std::string& error() const { return error_; }
    size_t entryCount() const { return entries_.size(); }

    // The bundle's bytes; false (and error()) when the name is unusable or the bundle
    // outgrows the format.
    bool build(std::string& out);
    // Writes `prefix`, then the bundle, to a temporary file beside `path` and renames it over
    // `path`, so a reader never sees half a bundle.
    bool writeFile(const std::string& path, std::string_view prefix = {});

private:
    struct Entry {
        BundleEntryKind kind;
        std::string name;
        std::string bytes;
        uint32_t owner = bundle_format::noOwner;
    };

    bool add(BundleEntryKind kind, std::string name, std::string bytes);
    bool refuse(std::string reason);

    std::string bundleName_;
    std::vector<Entry> entries_;
    std::map<std::string, uint32_t, std::less<>> byName_;
    std::string error_;
};

}  // namespace engine
