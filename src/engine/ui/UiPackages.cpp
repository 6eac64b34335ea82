#include "engine/ui/UiPackages.h"

#include <algorithm>

namespace engine::ui {

UiItem::UiItem(std::string name, std::string translationKey, std::string ownText)
    : name_(std::move(name)), translationKey_(std::move(translationKey)), ownText_(std::move(ownText)) {}

const std::string& UiItem::show(const Translations& translations) {
    if (!translated_) {
        const std::string* text = translationKey_.empty() ? nullptr : translations.find(translationKey_);
        shownText_ = text ? *text : ownText_;
        translated_ = true;
    }
    return shownText_;
}

UiPackage::UiPackage(std::string name, std::vector<UiItem> items) : name_(std::move(name)), items_(std::move(items)) {}

UiItem* UiPackage::findItem(std::string_view name) {
    auto it = std::find_if(items_.begin(), items_.end(), [name](const UiItem& item) { return item.name() == name; });
    return it == items_.end() ? nullptr : &*it;
}

void UiPackage::markUntranslated() {
    for (auto& item : items_) item.markUntranslated();
}

std::shared_ptr<UiPackage> UiPackageRegistry::add(std::string name, std::vector<UiItem> items) {
    if (auto existing = find(name)) return existing;
    packages_.push_back(std::make_shared<UiPackage>(std::move(name), std::move(items)));
    return packages_.back();
}

std::shared_ptr<UiPackage> UiPackageRegistry::find(std::string_view name) const {
    auto it = std::find_if(packages_.begin(), packages_.end(), [name](const auto& p) { return p->name() == name; });
    return it == packages_.end() ? nullptr : *it;
}

bool UiPackageRegistry::remove(std::string_view name) {
    auto it = std::find_if(packages_.begin(), packages_.end(), [name](const auto& p) { return p->name() == name; });
    if (it == packages_.end()) return false;
    packages_.erase(it);
    return true;
}

void UiPackageRegistry::markAllUntranslated() {
    for (auto& package : packages_) package->markUntranslated();
}

}  // namespace engine::ui
