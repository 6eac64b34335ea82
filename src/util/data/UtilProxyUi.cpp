// UtilProxy: the pass-throughs to the UI toolkit.
#include <stdexcept>

#include "engine/bundle/Asset.h"
#include "engine/ui/UiToolkit.h"
#include "util/data/UtilProxy.h"

namespace util {

void UtilProxy::ChangeDefaultFont(const std::string& fontName) { engine::ui::UiToolkit::setDefaultFont(fontName); }

void UtilProxy::onLanguage(const std::shared_ptr<engine::Object>& res) {
    if (!res || res->isDestroyed()) return;
    auto* asset = dynamic_cast<engine::TextAsset*>(res.get());
    if (!asset) throw std::invalid_argument(std::string("onLanguage: expected a TextAsset, got ") + res->typeName());
    if (asset->text().empty()) return;
    // A refused file keeps the old table, so what is shown stays as it is.
    if (!engine::ui::UiToolkit::loadTranslations(asset->text(), asset->name())) return;
    engine::ui::UiToolkit::markAllUntranslated();
}

}  // namespace util
