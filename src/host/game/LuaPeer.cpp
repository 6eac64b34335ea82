/*
 * Stores the script game table in GameScene before telling the listeners, so a listener can
 * already call into the new table.
 */
#include "host/game/LuaPeer.h"

#include <vector>

#include "host/game/GameScene.h"

namespace host {
namespace {
std::vector<LuaPeer::Listener>& listeners() {
    static std::vector<LuaPeer::Listener> all;
    return all;
}
}  // namespace

void LuaPeer::SetLuaPeer(const bridge::LuaTable& peerTable) {
    GameScene::Instance().SetLuaPeer(peerTable);
    // A listener must not add or clear listeners here, as that would invalidate the loop's
    // iterators.
    for (const auto& listener : listeners()) listener(peerTable);
}

void LuaPeer::addListener(Listener listener) { listeners().push_back(std::move(listener)); }
void LuaPeer::clearListeners() { listeners().clear(); }

}  // namespace host
