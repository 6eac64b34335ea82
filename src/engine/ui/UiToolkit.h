#pragma once
// The UI toolkit's state: the default font, the translations and the loaded UI packages.
// Static, kept by engine::EngineRuntime; main thread only.
//
// The default font starts empty (the platform's own font). Loading translations replaces
// the table only when the whole file is valid; a bad file leaves the old table in place
// and is reported on the error log as
//   UI translations from '<source>' not loaded: line 3, column 9: mismatched tag
// A good one is reported on the information log as
//   UI translations from '<source>' loaded: 12 texts
// Items already shown keep their text until they are marked untranslated.
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Translations.h"
#include "engine/ui/UiPackages.h"

namespace engine::ui {

class UiToolkit {
public:
    static const std::string& defaultFont();
    // Raises defaultFontChanged with the new name; the name already in use changes nothing.
    // Returns whether the font changed.
    static bool setDefaultFont(std::string fontName);
    static Event<const std::string&>& defaultFontChanged();

    static const Translations& translations();
    // `source` names the file in the log lines. False (with `error` filled when given)
    // when the file was refused.
    static bool loadTranslations(std::string_view xml, std::string_view source, TranslationError* error = nullptr);

    static UiPackageRegistry& packages();
    // Every item of every loaded package is translated again when next shown.
    static void markAllUntranslated();
};

}  // namespace engine::ui
