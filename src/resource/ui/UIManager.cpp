#include "resource/ui/UIManager.h"

#include <deque>
#include <functional>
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
    bool armed = false;
    ToolkitPackagesRelease() = default;
    ToolkitPackagesRelease(ToolkitPackagesRelease&& other) noexcept : armed(std::exchange(other.armed, false)) {}
    ToolkitPackagesRelease& operator=(ToolkitPackagesRelease&& other) noexcept {
        std::swap(armed, other.armed);
        return *this;
    }
    ~ToolkitPackagesRelease() {
        if (!armed || !engine::ui::UiToolkit::running()) return;
        engine::ui::UiToolkit::setContentLoader(nullptr);
        auto& packages = engine::ui::UiToolkit::packages();
        while (!packages.list().empty()) packages.remove(packages.list().back()->name());
    }
};

struct UiState {
    std::map<std::string, std::shared_ptr<UIManager::UIItem>, std::less<>> uiPkgDis;
    // A dependency's description may be loaded at once when its bundle is open; its answer
    // is then held here and handed over once the item that started it has returned, so a
    // chain of any length runs as a loop, not as nested calls.
    bool dependencyStarting = false;
    bool holdingAnswers = false;
    struct HeldAnswer {
        engine::ui::UiToolkit::ContentLoaded done;
        std::shared_ptr<AutoRes> handle;
    };
    std::deque<HeldAnswer> heldAnswers;
    int64_t releasedTextures = 0;
    int64_t releasedClips = 0;
    ToolkitPackagesRelease release;
};

constinit engine::Owned<UiState> owned{"the UI package loader", "resource::ResourceRuntime"};
UiState& state() { return owned.current(); }

// Hands the toolkit what a load of its brought: the loaded object, kept alive by the handle.
void answer(const engine::ui::UiToolkit::ContentLoaded& done, const std::shared_ptr<AutoRes>& handle) {
    auto sign = handle ? handle->assetSign() : nullptr;
    done(sign ? sign->asset().object() : nullptr, handle);
}

bool sameCaller(const UIManager::PackageCallback& a, const UIManager::PackageCallback& b) {
    return a.identity != nullptr && a.identity == b.identity;
}

}  // namespace

engine::OwnedPart parts::uiPackages() {
    auto part = owned.create();
    UIManager::installContentLoader();
    state().release.armed = true;
    return part;
}

void UIManager::installContentLoader() {
    engine::ui::UiToolkit::setContentLoader([](const std::string& address, engine::ui::UiToolkit::ContentLoaded done) {
        auto* s = owned.find();
        if (!s || !std::exchange(s->dependencyStarting, false)) {
            AddressableMgr::loadAsset({.address = address, .callback = [done = std::move(done)](const std::shared_ptr<AutoRes>& handle) {
                answer(done, handle);
            }});
            return;
        }
        AddressableMgr::loadAssetAtOnce({.address = address, .callback = [done = std::move(done)](const std::shared_ptr<AutoRes>& handle) mutable {
            auto* held = owned.find();
            if (held && held->holdingAnswers) held->heldAnswers.push_back({std::move(done), handle});
            else answer(done, handle);
        }});
    });
}

void UIManager::startDependency(UIItem& item) {
    auto& s = state();
    const bool outermost = !s.holdingAnswers;
    s.holdingAnswers = true;
    s.dependencyStarting = true;
    engine::Log::guarded([&] { item.Load(); }, "a UI package load failed");
    s.dependencyStarting = false;
    if (!outermost) return;
    while (!s.heldAnswers.empty()) {
        auto held = std::move(s.heldAnswers.front());
        s.heldAnswers.pop_front();
        engine::Log::guarded([&] { answer(held.done, held.handle); }, "a UI package load failed");
    }
    s.holdingAnswers = false;
}

void UIManager::init() {
    engine::ui::UiToolkit::addCustomTextureDestroyer([](const std::shared_ptr<engine::Texture>&) {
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
        items.emplace(pkgName, item);
        item->Load();
    } else {
        item = found->second;
    }
    item->addCallBack(std::move(callBack));
}

void UIManager::removeUIPkg(const std::string& pkgName) {
    auto& items = state().uiPkgDis;
    if (auto found = items.find(pkgName); found != items.end()) items.erase(found);
}

std::string UIManager::pathOf(std::string_view pkgName) {
    // UIPath formatted with the name: each "{0}" is the name (every dependency asks for one).
    constexpr std::string_view placeholder = "{0}";
    std::string path;
    path.reserve(UIPath.size() + 2 * pkgName.size());
    for (size_t from = 0;;) {
        size_t at = UIPath.find(placeholder, from);
        path += UIPath.substr(from, at - from);
        if (at == std::string_view::npos) return path;
        path += pkgName;
        from = at + placeholder.size();
    }
}

const std::map<std::string, std::shared_ptr<UIManager::UIItem>, std::less<>>& UIManager::uiPkgDis() {
    return state().uiPkgDis;
}

int64_t UIManager::releasedTextures() { return state().releasedTextures; }
int64_t UIManager::releasedClips() { return state().releasedClips; }

void UIManager::UIItem::addCallBack(PackageCallback callBack) {
    if (!callBack.call) return;
    if (allLoaded) {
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
        dependPakgs.erase(dependPakgs.begin());
        next->addCallBack({[self = shared_from_this()](const Package& p) { self->Loaded(p); }, this});
        startDependency(*next);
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
