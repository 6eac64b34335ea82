#pragma once
// The UI packages the toolkit holds, and their items.
//
// A package is loaded once per process: it is registered by name with its items and
// stays until removed. An item is a piece of the package that shows text (a label, a
// button's title); it carries a translation key and its package's own text. An item shows
// the text of its key in the current translations, or its own text when there is none.
// The text is resolved when the item is shown while untranslated, and then the item is
// marked translated, so a change of language costs nothing until an item is shown again
// (markUntranslated). Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Translations.h"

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

class UiPackage {
public:
    UiPackage(std::string name, std::vector<UiItem> items);

    const std::string& name() const { return name_; }
    std::vector<UiItem>& items() { return items_; }
    const std::vector<UiItem>& items() const { return items_; }
    // The first item of that name, or null.
    UiItem* findItem(std::string_view name);
    void markUntranslated();

private:
    std::string name_;
    std::vector<UiItem> items_;
};

class UiPackageRegistry {
public:
    // Registers a package. When one of that name is already registered it is returned as
    // it is and `items` are dropped: a package is loaded once.
    std::shared_ptr<UiPackage> add(std::string name, std::vector<UiItem> items);
    std::shared_ptr<UiPackage> find(std::string_view name) const;
    // False when no package has that name.
    bool remove(std::string_view name);
    // Every registered package, in the order added.
    const std::vector<std::shared_ptr<UiPackage>>& list() const { return packages_; }
    // Every item of every package is translated again when next shown.
    void markAllUntranslated();
    void clear() { packages_.clear(); }

private:
    std::vector<std::shared_ptr<UiPackage>> packages_;
};

}  // namespace engine::ui
