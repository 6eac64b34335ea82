/*
 * Keeps a map from character id to skin system and forwards each operation to the system found
 * under the id. The map lives in an engine-owned part which parts::skinPlayers() creates, and the
 * static methods reach it through owned.current(). A character enters with init and leaves with
 * remove; in between, calls look the system up afresh, so nothing here holds on to a system across
 * calls.
 */
#include "presentation/character/SkinManager.h"

#include <map>

#include "presentation/character/CharacterParts.h"
#include "presentation/character/PartPool.h"

namespace presentation {
namespace {

struct SkinPlayers {
    std::map<int32_t, std::shared_ptr<CharacterSkinSystem>> skinPlayers;
};

// constinit forces constant initialisation, so this object is ready before dynamic initialisers
// run in other translation units.
constinit engine::Owned<SkinPlayers> owned{"the skin manager", "presentation::CharacterRuntime"};

}  // namespace

engine::OwnedPart parts::skinPlayers() { return owned.create(); }

// Hands out a shared owner: a system obtained here stays alive for the caller even if its id is
// removed meanwhile.
std::shared_ptr<CharacterSkinSystem> SkinManager::find(int32_t gid) {
    auto& players = owned.current().skinPlayers;
    auto it = players.find(gid);
    return it == players.end() ? nullptr : it->second;
}

size_t SkinManager::count() { return owned.current().skinPlayers.size(); }

void SkinManager::init(int32_t gid, const std::shared_ptr<engine::GameObject>& skeleton,
                       const std::optional<PartConfig>& partCfg, bool isRenderModel) {
    auto system = std::make_shared<CharacterSkinSystem>();
    // Stored before its own init runs, so a lookup of `gid` made during that init already finds
    // the new system.
    owned.current().skinPlayers[gid] = system;
    system->init(skeleton, partCfg, isRenderModel);
}

void SkinManager::init(int32_t gid, const std::shared_ptr<resource::AutoRes>& autoRes,
                       const std::optional<PartConfig>& partCfg, bool isRenderModel) {
    init(gid, partObject(autoRes), partCfg, isRenderModel);
}

void SkinManager::changeSkin(int32_t gid, const std::string& part, const std::string& newPartPath, int32_t visible,
                             bool del) {
    auto system = find(gid);
    if (!system) return;
    // Removal has to come first: both calls name the same part, and the reverse order would remove
    // what was just requested.
    if (del) system->removeSkin(part);
    system->changeSkin(part, newPartPath, visible);
}

void SkinManager::visibleSkin(int32_t gid, const std::string& part, int32_t visible) {
    if (auto system = find(gid)) system->visibleSkin(part, visible);
}

void SkinManager::removeSkin(int32_t gid, const std::string& part) {
    if (auto system = find(gid)) system->removeSkin(part);
}

std::shared_ptr<engine::GameObject> SkinManager::getSkin(int32_t gid, const std::string& part) {
    auto system = find(gid);
    return system ? system->getSkin(part) : nullptr;
}

bool SkinManager::getSkinVisible(int32_t gid, const std::string& part) {
    auto system = find(gid);
    // False means either a hidden part or an unknown id; find() tells the two apart.
    return system && system->getSkinVisible(part);
}

void SkinManager::setSkinColor(int32_t gid, const std::string& part, const engine::Color& color) {
    if (auto system = find(gid)) system->setSkinColor(part, color);
}

void SkinManager::setSkinColor(int32_t gid, const std::string& part, const engine::Color& color, int32_t index) {
    if (auto system = find(gid)) system->setSkinColor(part, color, index);
}

void SkinManager::remove(int32_t gid) {
    auto& players = owned.current().skinPlayers;
    auto it = players.find(gid);
    if (it == players.end()) return;
    // This copy keeps the system alive once the map entry is erased. Erasing before remove() means
    // a lookup during the teardown gets null, and the iterator is no longer needed if the map
    // changes.
    auto system = it->second;
    players.erase(it);
    system->remove();
}

}  // namespace presentation
