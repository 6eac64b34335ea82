/*
 * Holds the taken-off parts in one list in parking order: park appends and evicts from the front,
 * take searches from the back. Beside it runs a map from instance id to address, which
 * CharacterSkinSystem fills when a part is put on and reads when it comes off. Both point into one
 * set of interned addresses, so that text must outlive them; all of it sits in the owned state,
 * which CharacterRuntime creates before use.
 */
#include "presentation/character/PartPool.h"

#include <algorithm>
#include <unordered_map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "presentation/character/CharacterParts.h"
#include "presentation/character/LauncherObject.h"

namespace presentation {
namespace {

struct Parked {
    const std::string* address;  // interned
    std::shared_ptr<resource::AutoRes> handle;
};

struct PoolState {
    // Every address seen, kept once: parking and recording a part then copies no text.
    std::set<std::string, std::less<>> addresses;
    std::vector<Parked> parked;  // in parking order
    std::unordered_map<int32_t, const std::string*> resPathByInstance;
    std::shared_ptr<engine::GameObject> partPoolRoot;

    // std::set nodes never move and no address is erased here, so the returned pointer holds for
    // the state's life.
    const std::string* intern(std::string_view address) {
        auto found = addresses.find(address);
        return found != addresses.end() ? &*found : &*addresses.emplace(address).first;
    }
};

constinit engine::Owned<PoolState> owned{"the character part pool", "presentation::CharacterRuntime"};

}  // namespace

engine::OwnedPart parts::partPool() { return owned.create(); }

std::shared_ptr<engine::GameObject> partObject(const std::shared_ptr<resource::AutoRes>& handle) {
    if (!handle || !handle->assetSign()) return nullptr;
    auto object = std::dynamic_pointer_cast<engine::GameObject>(handle->assetSign()->asset().object());
    return object && !object->isDestroyed() ? object : nullptr;
}

std::shared_ptr<resource::AutoRes> PartPool::take(std::string_view address) {
    if (address.empty()) return nullptr;
    auto& parked = owned.current().parked;
    for (auto it = parked.rbegin(); it != parked.rend(); ++it) {
        if (*it->address != address) continue;
        auto handle = std::move(it->handle);
        // A reverse iterator's base is one past its element, so next(it).base() is the element
        // itself. With A, B, A parked, taking A erases index 2 and leaves A, B.
        parked.erase(std::next(it).base());
        return handle;
    }
    return nullptr;
}

void PartPool::park(const std::string& address, std::shared_ptr<resource::AutoRes> handle) {
    if (!handle) return;
    auto& state = owned.current();
    // Checked before adding: at 30 parked nothing is evicted and the list grows to 31; at 31 the
    // oldest goes and it is 31 again.
    if (state.parked.size() > MAX_POOL_NUM) {
        Parked evicted = std::move(state.parked.front());
        state.parked.erase(state.parked.begin());
        // Must precede Dispose, since the instance id is read through the handle.
        if (auto object = partObject(evicted.handle)) state.resPathByInstance.erase(object->instanceId());
        evicted.handle->Dispose();
    }
    if (auto object = partObject(handle)) {
        object->setActive(false);
        object->transform()->setParent(poolRoot(), false);
    }
    state.parked.push_back({state.intern(address), std::move(handle)});
}

const std::string* PartPool::addressOf(int32_t instanceId) {
    auto& map = owned.current().resPathByInstance;
    auto it = map.find(instanceId);
    return it == map.end() ? nullptr : it->second;
}

void PartPool::recordAddress(int32_t instanceId, std::string_view address) {
    auto& state = owned.current();
    auto it = state.resPathByInstance.find(instanceId);
    if (it == state.resPathByInstance.end())
        state.resPathByInstance.emplace(instanceId, state.intern(address));
    else if (*it->second != address)
        it->second = state.intern(address);
}

void PartPool::forgetAddress(int32_t instanceId) { owned.current().resPathByInstance.erase(instanceId); }

// A root made while no Launcher is alive stays a scene root; later calls return it without moving
// it.
engine::Transform* PartPool::poolRoot() {
    auto& root = owned.current().partPoolRoot;
    if (!root || root->isDestroyed()) {
        root = engine::GameObject::create("PartPool");
        if (auto* launcher = launcherTransform()) root->transform()->setParent(launcher, false);
    }
    return root->transform();
}

size_t PartPool::parkedCount() { return owned.current().parked.size(); }

size_t PartPool::parkedCount(std::string_view address) {
    const auto& parked = owned.current().parked;
    return static_cast<size_t>(
        std::count_if(parked.begin(), parked.end(), [&](const Parked& p) { return *p.address == address; }));
}

}  // namespace presentation
