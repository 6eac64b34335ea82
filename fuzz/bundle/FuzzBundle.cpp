// Bundles and records over arbitrary bytes. The first byte picks the target:
//   0: a whole bundle: open it, load every entry (sync, async, with sub-assets),
//      instantiate templates and load scenes through `Scenes`;
//   1, 2: an object tree as a template or a scene: decode, build, instantiate;
//   3: a data record.
// Nothing may crash; what a decoder accepts must encode to bytes that decode to the same
// record again, and a loaded text entry must hold exactly its entry's bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/EngineRuntime.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetLoadOperation.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/bundle/ObjectTreeBuilder.h"
#include "engine/bundle/RecordCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/log/Log.h"
#include "engine/scene/Scenes.h"

#include "FuzzCheck.h"

using namespace engine;

namespace {

void loadEverything(AssetBundle& bundle) {
    const auto& entries = bundle.toc().entries();
    for (const auto& entry : entries) {
        const std::string name(entry.name);
        if (entry.kind == BundleEntryKind::Scene) {
            Scenes::loadScene(name, LoadSceneMode::Additive);
            continue;
        }
        auto result = bundle.tryLoadAsset(name);
        check((result.asset != nullptr) == (result.status == AssetLoadStatus::Loaded));
        if (auto text = std::dynamic_pointer_cast<TextAsset>(result.asset)) check(text->bytes().size() == entry.size);
        if (auto prefab = std::dynamic_pointer_cast<ObjectTemplate>(result.asset)) prefab->instantiate();
        bundle.loadAssetWithSubAssets(name);
        auto load = bundle.loadAssetAsync(name);
        check(load->asset() == result.asset || !result.asset);
    }
}

template <class Record, class Decode, class Encode>
void checkStable(const Record& decoded, Decode decode, Encode encode) {
    const std::string first = encode(decoded);
    Record again;
    check(decode(first, again));
    check(encode(again) == first);
}

void fuzzTree(std::string_view bytes, TreeShape shape) {
    ObjectTreeRecord tree;
    std::string error;
    if (!decodeObjectTree(bytes, shape, tree, error)) {
        check(!error.empty());
        return;
    }
    checkStable(
        tree, [&](std::string_view b, ObjectTreeRecord& out) { return decodeObjectTree(b, shape, out, error); },
        encodeObjectTree);
    if (shape == TreeShape::Template) {
        auto root = buildTemplateObjects(tree);
        check(root != nullptr);
        instantiate(*root);
    } else {
        buildSceneObjects(tree);
    }
}

void fuzzData(std::string_view bytes) {
    DataRecord record;
    std::string error;
    if (!decodeDataRecord(bytes, record, error)) return;
    checkStable(
        record, [&](std::string_view b, DataRecord& out) { return decodeDataRecord(b, out, error); },
        encodeDataRecord);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Log::setSink([](LogSeverity, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    EngineRuntime runtime;  // every input starts from a fresh engine
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            if (auto bundle = AssetBundle::openFromMemory(std::string(bytes)).bundle) {
                loadEverything(*bundle);
                bundle->unload(true);
            }
            break;
        case 1: fuzzTree(bytes, TreeShape::Template); break;
        case 2: fuzzTree(bytes, TreeShape::Scene); break;
        case 3: fuzzData(bytes); break;
    }
    return 0;
}
