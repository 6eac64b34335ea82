/*
 * Loads UI packages through the toolkit and calls the waiting callers back when a package and its
 * dependencies have been worked through. loadUI() makes and starts an item on the first request
 * for a name; later requests join that item. Loaded() is both the item's own completion and the
 * callback of its dependencies, so it runs repeatedly until none is left. The item map, the drop
 * counters and the duty to empty the toolkit share one state object, created by
 * parts::uiPackages().
 */
#include "resource/ui/UIManager.h"

#include <utility>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/ui/UiToolkit.h"
#include "resource/ResourceParts.h"
#include "resource/loader/AddressableMgr.h"

namespace resource {
namespace {

// The toolkit's packages hold the loads of their descriptions and resources: they are let go
// while the loader that made them still lives.
struct ToolkitPackagesRelease {
    // Only one object may hold the duty to release. Moving from an object disarms it, so
    // destroying the moved-from one leaves the toolkit's packages alone.
    bool armed = false;
    ToolkitPackagesRelease() = default;
    ToolkitPackagesRelease(ToolkitPackagesRelease&& other) noexcept : armed(std::exchange(other.armed, false)) {}
    ToolkitPackagesRelease& operator=(ToolkitPackagesRelease&& other) noexcept {
        // Swapping hands a duty this object already had to the other one, whose destructor then
        // carries it out.
        std::swap(armed, other.armed);
        return *this;
    }
    ~ToolkitPackagesRelease() {
        if (!armed || !engine::ui::UiToolkit::running()) return;
        // The loader is taken out first, so that removing packages cannot start loads through it.
        engine::ui::UiToolkit::setContentLoader(nullptr);
        // The list is read again on each round because removal changes it.
        auto& packages = engine::ui::UiToolkit::packages();
        while (!packages.list().empty()) packages.remove(packages.list().back()->name());
    }
};

struct UiState {
    std::map<std::string, std::shared_ptr<UIManager::UIItem>, std::less<>> uiPkgDis;
    int64_t releasedTextures = 0;
    int64_t releasedClips = 0;
    // Declared last and so destroyed first: the map and the counters still exist while the
    // packages are removed.
    ToolkitPackagesRelease release;
};

constinit engine::Owned<UiState> owned{"the UI package loader", "resource::ResourceRuntime"};
UiState& state() { return owned.current(); }

// A null identity matches nothing, not even another null, so callers without one are all kept.
bool sameCaller(const UIManager::PackageCallback& a, const UIManager::PackageCallback& b) {
    return a.identity != nullptr && a.identity == b.identity;
}

}  // namespace

engine::OwnedPart parts::uiPackages() {
    auto part = owned.create();
    UIManager::installContentLoader();
    // Armed only once the state exists and the loader is installed; before that, destruction
    // leaves the toolkit untouched.
    state().release.armed = true;
    return part;
}

void UIManager::installContentLoader() {
    engine::ui::UiToolkit::setContentLoader([](const std::string& address, engine::ui::UiToolkit::ContentLoaded done) {
        AddressableMgr::loadAsset({.address = address, .callback = [done = std::move(done)](const std::shared_ptr<AutoRes>& handle) {
            // A missing handle or sign still reaches the toolkit, as a null object. The handle is
            // passed along so that the receiver can keep the load alive.
            auto sign = handle ? handle->assetSign() : nullptr;
            done(sign ? sign->asset().object() : nullptr, handle);
        }});
    });
}

void UIManager::init() {
    engine::ui::UiToolkit::addCustomTextureDestroyer([](const std::shared_ptr<engine::Texture>&) {
        // The lookup uses find() and a null test because the toolkit can drop textures when no
        // state exists; such drops are not counted.
        if (auto* s = owned.find()) ++s->releasedTextures;
    });
    engine::ui::UiToolkit::addCustomAudioDestroyer([](const std::shared_ptr<engine::AudioClip>&) {
        if (auto* s = owned.find()) ++s->releasedClips;
    });
}

void UIManager::loadUI(const std::string& pkgName, PackageCallback callBack) {
    engine::Log::info("AssetsManager loadUI pkgName; " + pkgName);
    auto& items = state().uiPkgDis;
    auto found = items.find(pkgName);
    std::shared_ptr<UIItem> item;
    if (found == items.end()) {
        item = std::make_shared<UIItem>(pkgName, pathOf(pkgName));
        // Entered before loading starts, so a request for the same name made during Load() finds
        // this item and starts no second load.
        items.emplace(pkgName, item);
        item->Load();
    } else {
        item = found->second;
    }
    // Added after Load() without loss: if loading has already ended, addCallBack() answers at
    // once.
    item->addCallBack(std::move(callBack));
}

// Forgets the item only; the toolkit keeps its package. A load under way still finishes and calls
// its callers, since its completion holds the item, while the next loadUI() makes a new item.
void UIManager::removeUIPkg(const std::string& pkgName) {
    auto& items = state().uiPkgDis;
    if (auto found = items.find(pkgName); found != items.end()) items.erase(found);
}

std::string UIManager::pathOf(std::string_view pkgName) {
    return fmt::format(fmt::runtime(UIPath), pkgName);
}

const std::map<std::string, std::shared_ptr<UIManager::UIItem>, std::less<>>& UIManager::uiPkgDis() {
    return state().uiPkgDis;
}

int64_t UIManager::releasedTextures() { return state().releasedTextures; }
int64_t UIManager::releasedClips() { return state().releasedClips; }

void UIManager::UIItem::addCallBack(PackageCallback callBack) {
    if (!callBack.call) return;
    if (allLoaded) {
        // The item keeps no package to hand out, so null here means that loading has ended, not
        // that it failed.
        callBack.call(nullptr);
        return;
    }
    for (const auto& held : callBacks)
        if (sameCaller(held, callBack)) return;
    callBacks.push_back(std::move(callBack));
}

void UIManager::UIItem::Load() {
    // The toolkit's completion holds the item: a dependency's item lives only in its chain.
    engine::ui::UiToolkit::packages().addPackage(path, pkgName,
                                                 [self = shared_from_this()](const Package& pkg) { self->Loaded(pkg); });
}

// Say A needs B and C. The first call queues both and starts B; B's completion calls again and
// starts C; the third call finds the queue empty and answers the callers. isLoaded keeps the later
// calls from queuing again. A null package on the first call queues nothing and goes straight to
// the callers.
void UIManager::UIItem::Loaded(const Package& pkg) {
    if (pkg && !isLoaded) {
        isLoaded = true;
        pkg->addRefCount();
        auto& toolkit = engine::ui::UiToolkit::packages();
        for (const auto& record : pkg->dependencies())
            for (const auto& [key, name] : record)
                if (key == "name" && !toolkit.find(name)) dependPakgs.push_back(std::make_shared<UIItem>(name, pathOf(name)));
    }
    if (!dependPakgs.empty()) {
        auto next = dependPakgs.front();
        // Taken off the queue before its load starts, because a load that completes at once
        // re-enters this method and would otherwise pick the same item again.
        dependPakgs.erase(dependPakgs.begin());
        next->addCallBack({[self = shared_from_this()](const Package& p) { self->Loaded(p); }, this});
        next->Load();
        return;
    }
    allLoaded = true;
    // Once ready an item takes no more callers into the set (addCallBack answers them at
    // once), so taking the whole set out first removes each before it is called.
    auto snapshot = std::move(callBacks);
    callBacks.clear();
    for (const auto& callBack : snapshot)
        engine::Log::guarded([&] { callBack.call(pkg); }, "a UI package callback failed");
}

}  // namespace resource
