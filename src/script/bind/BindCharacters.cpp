// SkinManager (characters dressed by id), and the engine's skinned meshes with their bones
// and the highlight settings, as the scripts inspect a dressed character or an item child.
#include <cstdio>
#include <optional>
#include <string>

#include "bridge/Binder.h"
#include "engine/render/Highlight.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "presentation/character/PartPool.h"
#include "presentation/character/SkinManager.h"
#include "script/bind/Bindings.h"
#include "script/bind/PartTables.h"
#include "script/bind/ValueTypes.h"

namespace script {
namespace {

using bridge::LuaTable;
using bridge::LuaValue;
using engine::Color;
using presentation::SkinManager;

// A key or value of the scripts' part table by its text form, as Lua's tostring gives it.
std::string textOf(const LuaValue& value) {
    // Turns strings, numbers and booleans into text; any other kind, such as a nested table,
    // becomes an empty string instead of an error.
    switch (value.kind()) {
        case LuaValue::Kind::String: return value.asString();
        case LuaValue::Kind::Number: {
            char buffer[32];
            // Whole numbers print without a decimal part, so the key 2 becomes "2" and 0.5 stays
            // "0.5". Fourteen significant digits with sign, point and exponent fit well within the
            // 32 bytes.
            std::snprintf(buffer, sizeof buffer, "%.14g", value.asNumber());
            return buffer;
        }
        case LuaValue::Kind::Boolean: return value.asBool() ? "true" : "false";
        default: return "";
    }
}

void bindRender(bridge::ModuleBinder& engine) {
    // The properties of both classes here are given a getter and no setter, so scripts can inspect
    // these components but not assign through these bindings.
    engine.klass<engine::SkinnedMeshRenderer, engine::Renderer>("SkinnedMeshRenderer")
        .property("bones", [](engine::SkinnedMeshRenderer& r) { return r.bones(); })
        .property("rootBone", [](engine::SkinnedMeshRenderer& r) { return r.rootBone(); })
        .method("GetBoneNames", [](engine::SkinnedMeshRenderer& r) { return r.boneNames(); })
        .property("sharedMeshName", [](engine::SkinnedMeshRenderer& r) {
            // A renderer without a mesh reports an empty name, so scripts need no null test before
            // reading it.
            return r.sharedMesh ? r.sharedMesh->name() : std::string();
        });
    // The quality level crosses as a plain integer, so its numbering in the C++ enum is what
    // scripts see.
    engine.klass<engine::Highlight, engine::Behaviour>("HighlightEffect")
        .property("highlighted", [](engine::Highlight& h) { return h.highlighted(); })
        .property("outlineWidth", [](engine::Highlight& h) { return h.outlineWidth; })
        .property("outlineColor", [](engine::Highlight& h) { return h.outlineColor; })
        .property("glow", [](engine::Highlight& h) { return h.glow; })
        .property("glowWidth", [](engine::Highlight& h) { return h.glowWidth; })
        .property("glowQuality", [](engine::Highlight& h) { return static_cast<int>(h.glowQuality); });
}

void bindSkinManager(bridge::ModuleBinder& root) {
    // Each function forwards to SkinManager or PartPool and keeps nothing itself; gid is the key
    // that ties the calls for one character together. The two forms of init take the same number
    // of arguments and differ only in the type of the second, a skeleton object or a resource
    // handle, so that type has to stay distinct. The two forms of setSkinColor differ by the
    // trailing index.
    root.staticClass("SkinManager")
        .function(
            "init", "gid, skeleton, partCfg, isRenderModel",
            [](int32_t gid, std::shared_ptr<engine::GameObject> skeleton, LuaTable partCfg, bool isRenderModel) {
                // The table is converted to text pairs before the call, so SkinManager receives no
                // Lua values. A nil table arrives as no configuration at all.
                SkinManager::init(gid, skeleton, partConfig(partCfg), isRenderModel);
            },
            "gid, auto, partCfg, isRenderModel",
            [](int32_t gid, std::shared_ptr<resource::AutoRes> handle, LuaTable partCfg, bool isRenderModel) {
                SkinManager::init(gid, handle, partConfig(partCfg), isRenderModel);
            })
        .function("changeSkin", "gid, part, newPartPath, visible, del",
                  [](int32_t gid, std::string part, std::string path, int32_t visible, bool del) {
                      // Here visible is an integer, as it is in visibleSkin, while del is a
                      // boolean; scripts must not swap the two kinds.
                      SkinManager::changeSkin(gid, part, path, visible, del);
                  })
        .function("visibleSkin", "gid, part, visible",
                  [](int32_t gid, std::string part, int32_t visible) { SkinManager::visibleSkin(gid, part, visible); })
        .function("removeSkin", "gid, part", [](int32_t gid, std::string part) { SkinManager::removeSkin(gid, part); })
        .function("getSkin", "gid, part", [](int32_t gid, std::string part) { return SkinManager::getSkin(gid, part); })
        .function("getSkinVisible", "gid, part",
                  [](int32_t gid, std::string part) { return SkinManager::getSkinVisible(gid, part); })
        .function(
            "setSkinColor", "gid, part, color",
            [](int32_t gid, std::string part, Color color) { SkinManager::setSkinColor(gid, part, color); },
            "gid, part, color, index",
            [](int32_t gid, std::string part, Color color, int32_t index) {
                SkinManager::setSkinColor(gid, part, color, index);
            })
        .function("remove", "gid", [](int32_t gid) { SkinManager::remove(gid); })
        // Parts parked in the shared pool under an address (all parked parts without one).
        .function("parkedCount", "address", [](std::string address) {
            return static_cast<int32_t>(presentation::PartPool::parkedCount(address));
        })
        .function("parkedTotal", [] { return static_cast<int32_t>(presentation::PartPool::parkedCount()); })
        // Loads the character's parts still wait for (0 for an unknown id).
        .function("loadsInFlight", "gid", [](int32_t gid) {
            // The lookup can come back empty, for example for an id that was never set up, so the
            // result is tested before it is used.
            auto system = SkinManager::find(gid);
            return system ? system->loadsInFlight() : 0;
        });
}

}  // namespace

// Keeps nil and an empty table apart: nil gives nullopt, while {} gives a present list with no
// entries. A table {body = "a", [2] = "b"} gives the pairs ("body", "a") and ("2", "b").
std::optional<SkinManager::PartConfig> partConfig(const LuaTable& table) {
    if (table.isNil()) return std::nullopt;
    SkinManager::PartConfig config;
    // Pairs are appended in the order the traversal visits them, with no sorting or merging. The
    // keys 1 and "1" are different in Lua but have the same text, so a table holding both yields
    // two entries named "1".
    table.forEachPair([&](const LuaValue& key, const LuaValue& value) { config.emplace_back(textOf(key), textOf(value)); });
    return config;
}

// The renderer and highlight classes go into the Engine module, while SkinManager is bound at the
// root, so scripts reach it without the Engine prefix.
void bindCharacters(lua_State* L) {
    bridge::ModuleBinder root(L);
    auto engine = root.module("Engine");
    bindRender(engine);
    bindSkinManager(root);
}

}  // namespace script
