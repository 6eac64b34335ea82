#pragma once
// The UI packages the toolkit holds, and their items.
//
// A package is loaded once per process: it is registered by name and stays until removed.
// Packages come from content (addPackage: the description at path + kDescriptionSuffix,
// through the toolkit's content loader) or are made by hand (add, for tests and tools).
//
// Text items (UiItem) carry a translation key and their package's own text; an item shows
// the text of its key in the current translations, or its own text when there is none. The
// text is resolved when the item is shown while untranslated, and then the item is marked
// translated, so a change of language costs nothing until an item is shown again.
//
// Resource items (PackageItem: images and sounds) are loaded on first need, from the item's
// address; the package's resource-arrival handler hears of each that arrives. Removing a
// package gives its loaded textures and clips to the toolkit's custom destroy handlers (or
// destroys them when none is installed) and lets go of the loads that kept them.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Texture.h"
#include "engine/ui/Translations.h"
#include "engine/ui/UiPackageFormat.h"

namespace engine::ui {

class UiItem {
public:
    UiItem(std::string name, std::string translationKey, std::string ownText);

    const std::string& name() const { return name_; }
    const std::string& translationKey() const { return translationKey_; }
    const std::string& ownText() const { return ownText_; }
    bool translated() const { return translated_; }
    void markUntranslated() { translated_ = false; }

    // The item's text as shown: resolved through `translations` when untranslated (the
    // key's text, else the own text), then kept until the item is marked untranslated.
    const std::string& show(const Translations& translations);

private:
    std::string name_;
    std::string translationKey_;
    std::string ownText_;
    std::string shownText_;
    bool translated_ = false;
};

// An image or a sound of a package.
struct PackageItem {
    std::string name;
    ResourceKind kind = ResourceKind::Image;
    std::string address;  // with the extension
    std::shared_ptr<Texture> texture;  // images, once loaded
    std::shared_ptr<AudioClip> clip;   // sounds, once loaded
    std::shared_ptr<void> keep;        // the load that keeps the bytes
    bool loading = false;
    bool failed = false;  // the load or the decoding failed; not tried again
};

class UiPackage : public std::enable_shared_from_this<UiPackage> {
public:
    using ResourceArrival = std::function<void(PackageItem&)>;

    UiPackage(std::string name, std::vector<UiItem> items);
    // A package of a description; `keep` holds the load of the description.
    UiPackage(PackageDescription description, std::shared_ptr<void> keep);

    const std::string& name() const { return name_; }
    std::vector<UiItem>& items() { return items_; }
    const std::vector<UiItem>& items() const { return items_; }
    // The first text item of that name, or null.
    UiItem* findItem(std::string_view name);
    void markUntranslated();

    // Dependencies in order, each a key/value record whose "name" is the package's name.
    const std::vector<std::vector<std::pair<std::string, std::string>>>& dependencies() const { return dependencies_; }
    const PackageDescription& description() const { return description_; }

    int32_t refCount() const { return refCount_; }
    void addRefCount() { ++refCount_; }
    // Never below 0.
    void releaseRefCount() { refCount_ = refCount_ > 0 ? refCount_ - 1 : 0; }

    // The image or sound of that name, or null.
    PackageItem* getItem(std::string_view name);
    const std::vector<PackageItem>& resourceItems() const { return resources_; }
    // The item's texture or clip when loaded; otherwise starts its load (once) and gives none.
    std::shared_ptr<Texture> textureOf(PackageItem& item);
    std::shared_ptr<AudioClip> clipOf(PackageItem& item);
    // Replaces the handler that hears of each resource as it arrives.
    void setResourceArrival(ResourceArrival handler) { arrival_ = std::move(handler); }

    // Gives the loaded resources to the destroy handlers and lets go of every load.
    void unload();

private:
    void load(PackageItem& item);
    void arrived(size_t index, const std::shared_ptr<Object>& asset, std::shared_ptr<void> keep);

    std::string name_;
    std::vector<UiItem> items_;
    PackageDescription description_;
    std::vector<std::vector<std::pair<std::string, std::string>>> dependencies_;
    std::vector<PackageItem> resources_;
    std::shared_ptr<void> keep_;
    ResourceArrival arrival_;
    int32_t refCount_ = 0;
};

class UiPackageRegistry {
public:
    using Completion = std::function<void(const std::shared_ptr<UiPackage>&)>;

    // Registers a package made by hand. When one of that name is already registered it is
    // returned as it is and `items` are dropped: a package is loaded once.
    std::shared_ptr<UiPackage> add(std::string name, std::vector<UiItem> items);
    // Loads package `name` from `path` + kDescriptionSuffix and calls `done` with it (none when
    // it could not be loaded: the reason is on the error log). A package of that name already
    // loaded completes at once; one loading takes `done` along.
    void addPackage(const std::string& path, const std::string& name, Completion done);
    std::shared_ptr<UiPackage> find(std::string_view name) const;
    // Unloads and removes; false when no package has that name.
    bool remove(std::string_view name);
    // Every registered package, in the order added.
    const std::vector<std::shared_ptr<UiPackage>>& list() const { return packages_; }
    bool isLoading(std::string_view name) const;
    // Every item of every package is translated again when next shown.
    void markAllUntranslated();
    void clear() { packages_.clear(); }

    // The content loader's answer for a description (none: not loaded).
    void described(const std::string& name, const std::string& address, const std::shared_ptr<Object>& asset,
                   std::shared_ptr<void> keep);

private:
    struct Pending {
        std::string name;
        std::vector<Completion> completions;
    };

    std::vector<std::shared_ptr<UiPackage>> packages_;
    std::vector<Pending> pending_;
};

}  // namespace engine::ui
