/*
 * Keeps UI packages by name and loads their images and sounds when first asked for. addPackage
 * requests a description from the content loader; the answer reaches described, which parses it,
 * registers the package and calls the waiting completions. A package then fetches a resource
 * through textureOf or clipOf: load marks the item and calls the loader, and arrived stores the
 * result, decoding raw bytes where needed. Answers may come late, so both routes find their state
 * again by name or index and drop an answer that is no longer awaited.
 */
#include "engine/ui/UiPackages.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/bundle/Asset.h"
#include "engine/log/Log.h"
#include "engine/media/MediaDecoders.h"
#include "engine/ui/UiToolkit.h"

namespace engine::ui {

UiItem::UiItem(std::string name, std::string translationKey, std::string ownText)
    : name_(std::move(name)), translationKey_(std::move(translationKey)), ownText_(std::move(ownText)) {}

// The text is looked up once and kept until translated_ is cleared. Without a key, or without a
// translation for it, the item's own text is shown. The reference leads to a member, so a later
// lookup changes what it shows.
const std::string& UiItem::show(const Translations& translations) {
    if (!translated_) {
        const std::string* text = translationKey_.empty() ? nullptr : translations.find(translationKey_);
        shownText_ = text ? *text : ownText_;
        translated_ = true;
    }
    return shownText_;
}

UiPackage::UiPackage(std::string name, std::vector<UiItem> items) : name_(std::move(name)), items_(std::move(items)) {}

// name_ copies the name before the description is moved away, which needs name_ to be declared
// ahead of description_. The body reads description_, as the parameter is empty-handed by then.
UiPackage::UiPackage(PackageDescription description, std::shared_ptr<void> keep)
    : name_(description.name), description_(std::move(description)), keep_(std::move(keep)) {
    for (const auto& dependency : description_.dependencies) dependencies_.push_back({{"name", dependency}});
    for (const auto& resource : description_.resources) {
        PackageItem& item = resources_.emplace_back();
        item.name = resource.name;
        item.kind = resource.kind;
        // The loader takes one joined address: "UI/click" and ".ogg.bytes" give
        // "UI/click.ogg.bytes".
        item.address = resource.address + resource.extension;
    }
    // Texts of the components are the package's translatable items, named component.element.
    for (const auto& component : description_.components)
        for (const auto& element : component.children)
            if (element.type == "text" || element.type == "button")
                items_.emplace_back(component.name + "." + element.name, element.key, element.text);
}

UiItem* UiPackage::findItem(std::string_view name) {
    auto it = std::find_if(items_.begin(), items_.end(), [name](const UiItem& item) { return item.name() == name; });
    return it == items_.end() ? nullptr : &*it;
}

void UiPackage::markUntranslated() {
    for (auto& item : items_) item.markUntranslated();
}

// The pointer leads into resources_, and load later derives the item's index from that position,
// so callers must pass on this very item and not a copy.
PackageItem* UiPackage::getItem(std::string_view name) {
    auto it = std::find_if(resources_.begin(), resources_.end(), [name](const auto& item) { return item.name == name; });
    return it == resources_.end() ? nullptr : &*it;
}

// Null means a wrong kind, a failed load or one still under way. If the loader answers within the
// call, the texture is returned at once; otherwise the caller asks again or waits for the arrival
// handler.
std::shared_ptr<Texture> UiPackage::textureOf(PackageItem& item) {
    if (item.kind != ResourceKind::Image) return nullptr;
    if (!item.texture) load(item);
    return item.texture;
}

std::shared_ptr<AudioClip> UiPackage::clipOf(PackageItem& item) {
    if (item.kind != ResourceKind::Sound) return nullptr;
    if (!item.clip) load(item);
    return item.clip;
}

void UiPackage::load(PackageItem& item) {
    // Only this package's own items: the index is what its load's answer comes back with.
    if (resources_.empty() || &item < resources_.data() || &item >= resources_.data() + resources_.size()) return;
    // One request at a time, and none after a failure, so asking repeatedly for a broken resource
    // does not log the error again and again.
    if (item.loading || item.failed) return;
    const auto& loader = UiToolkit::contentLoader();
    if (!loader) {
        item.failed = true;
        Log::error(fmt::format("UI package '{}': resource '{}' not loaded: no content loader", name_, item.name));
        return;
    }
    // Set before the loader is called, because the answer may come within that call and arrived
    // ignores an item that is not loading.
    item.loading = true;
    size_t index = static_cast<size_t>(&item - resources_.data());
    // The weak pointer keeps a pending load from holding the package alive; the package must be
    // owned by a shared_ptr for it to work. While the answer is handled, the locked pointer keeps
    // the package in place.
    std::weak_ptr<UiPackage> self = weak_from_this();
    loader(item.address, [self, index](const std::shared_ptr<Object>& asset, std::shared_ptr<void> keep) {
        if (auto package = self.lock()) package->arrived(index, asset, std::move(keep));
    });
}

void UiPackage::arrived(size_t index, const std::shared_ptr<Object>& asset, std::shared_ptr<void> keep) {
    if (index >= resources_.size() || !resources_[index].loading) return;  // unloaded meanwhile
    PackageItem& item = resources_[index];
    item.loading = false;
    std::string error;
    if (!asset || isNull(asset.get())) {
        error = item.address + " could not be loaded";
    } else if (auto* text = dynamic_cast<TextAsset*>(asset.get())) {
        // Raw bytes are decoded by the kind the description gives. This is the way taken by sounds
        // packed as ".ogg.bytes" or ".flac.bytes" when they arrive as a TextAsset.
        if (item.kind == ResourceKind::Image) {
            auto decoded = media::decodePng(text->bytes(), item.address);
            item.texture = decoded.value;
            error = decoded.error;
        } else {
            auto decoded = media::decodeSound(text->bytes(), item.address);
            item.clip = decoded.value;
            error = decoded.error;
        }
    } else if (auto texture = std::dynamic_pointer_cast<Texture>(asset); texture && item.kind == ResourceKind::Image) {
        item.texture = texture;
    } else if (auto clip = std::dynamic_pointer_cast<AudioClip>(asset); clip && item.kind == ResourceKind::Sound) {
        item.clip = clip;
    } else {
        error = fmt::format("{} is a {}, not an image or a sound", item.address, asset->typeName());
    }
    // On failure `keep` is not stored and goes away with the return; the item stays marked as
    // failed.
    if (!error.empty()) {
        item.failed = true;
        Log::error(fmt::format("UI package '{}': resource '{}' not loaded: {}", name_, item.name, error));
        return;
    }
    // Clips and textures go by their item's name, as the package's users ask for them.
    if (item.texture) item.texture->setName(item.name);
    if (item.clip) item.clip->setName(item.name);
    item.keep = std::move(keep);
    // Called last, when the item is complete, so a handler that calls textureOf or clipOf gets the
    // asset without starting another load.
    if (arrival_) {
        auto handler = arrival_;  // the handler may replace itself
        handler(item);
    }
}

// The package keeps its descriptions and items, so an item whose asset was released here is loaded
// again when next asked for. Clearing `loading` makes arrived drop an answer still on its way.
// Each asset is released before the `keep` that came with it.
void UiPackage::unload() {
    for (auto& item : resources_) {
        UiToolkit::releaseTexture(std::exchange(item.texture, nullptr));
        UiToolkit::releaseClip(std::exchange(item.clip, nullptr));
        item.keep.reset();
        item.loading = false;
    }
    keep_.reset();
}

// A package already registered under this name wins, and the new items are then ignored.
std::shared_ptr<UiPackage> UiPackageRegistry::add(std::string name, std::vector<UiItem> items) {
    if (auto existing = find(name)) return existing;
    packages_.push_back(std::make_shared<UiPackage>(std::move(name), std::move(items)));
    return packages_.back();
}

// `done` may run before this returns, when the package is already there or no loader is set, and
// otherwise when the answer comes. It may be empty.
void UiPackageRegistry::addPackage(const std::string& path, const std::string& name, Completion done) {
    if (auto existing = find(name)) {
        if (done) done(existing);
        return;
    }
    auto pending = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.name == name; });
    // Requests for a name already being loaded share that load, including its path: the path given
    // here is not used.
    if (pending != pending_.end()) {
        pending->completions.push_back(std::move(done));
        return;
    }
    const auto& loader = UiToolkit::contentLoader();
    std::string address = path + std::string(kDescriptionSuffix);
    if (!loader) {
        Log::error(fmt::format("UI package '{}' not loaded: no content loader", name));
        if (done) done(nullptr);
        return;
    }
    // Registered before the loader is called, since described ignores an answer without a pending
    // entry and the answer may come at once.
    pending_.push_back(Pending{name, {std::move(done)}});
    loader(address, [name, address](const std::shared_ptr<Object>& asset, std::shared_ptr<void> keep) {
        UiToolkit::packages().described(name, address, asset, std::move(keep));
    });
}

void UiPackageRegistry::described(const std::string& name, const std::string& address,
                                  const std::shared_ptr<Object>& asset, std::shared_ptr<void> keep) {
    auto pending = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.name == name; });
    if (pending == pending_.end()) return;
    // The completions are taken out and the entry erased before any of them runs, because a
    // completion may call addPackage and so change pending_.
    std::vector<Completion> completions = std::move(pending->completions);
    pending_.erase(pending);

    std::shared_ptr<UiPackage> package;
    std::string error;
    auto* text = asset && !isNull(asset.get()) ? dynamic_cast<TextAsset*>(asset.get()) : nullptr;
    if (!text) {
        error = address + " could not be loaded";
    } else if (auto description = parsePackageDescription(text->bytes(), error)) {
        // The name inside the description must match the requested one, or later searches by that
        // name would miss the package. The second find covers a package registered through add
        // during the load; that one is kept and the parsed description dropped.
        if (description->name != name)
            error = fmt::format("{} describes the package '{}'", address, description->name);
        else if (!(package = find(name)))
            package = packages_.emplace_back(std::make_shared<UiPackage>(std::move(*description), std::move(keep)));
    } else {
        error = address + ": " + error;
    }
    if (!package) Log::error(fmt::format("UI package '{}' not loaded: {}", name, error));
    // Failure is reported to the completions as a null package, after the reason has been logged.
    for (auto& done : completions)
        if (done) done(package);
}

std::shared_ptr<UiPackage> UiPackageRegistry::find(std::string_view name) const {
    auto it = std::find_if(packages_.begin(), packages_.end(), [name](const auto& p) { return p->name() == name; });
    return it == packages_.end() ? nullptr : *it;
}

bool UiPackageRegistry::remove(std::string_view name) {
    auto it = std::find_if(packages_.begin(), packages_.end(), [name](const auto& p) { return p->name() == name; });
    if (it == packages_.end()) return false;
    // This copy keeps the package alive past the erase, so unload runs on a package the registry
    // no longer finds. Others holding it keep a valid object with its assets released.
    auto package = *it;
    packages_.erase(it);
    package->unload();
    return true;
}

bool UiPackageRegistry::isLoading(std::string_view name) const {
    return std::any_of(pending_.begin(), pending_.end(), [name](const Pending& p) { return p.name == name; });
}

// Texts are not translated here; each is looked up again the next time it is shown.
void UiPackageRegistry::markAllUntranslated() {
    for (auto& package : packages_) package->markUntranslated();
}

}  // namespace engine::ui
