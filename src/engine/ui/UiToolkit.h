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
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/render/Texture.h"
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
    // Whether an engine owner holds the toolkit (for owners above it that tear down).
    static bool running();

    // How packages reach content: loads the asset at an address and calls back with it (none
    // on failure) and a handle that keeps it loaded. Filled by the host's loader.
    using ContentLoaded = std::function<void(const std::shared_ptr<Object>& asset, std::shared_ptr<void> keep)>;
    using ContentLoader = std::function<void(const std::string& address, ContentLoaded done)>;
    static void setContentLoader(ContentLoader loader);
    static const ContentLoader& contentLoader();

    // Custom destroy handlers: a texture or clip that a package lets go is handed to them in
    // place of being destroyed (its owner, the content system, releases it).
    static void addCustomTextureDestroyer(std::function<void(const std::shared_ptr<Texture>&)> handler);
    static void addCustomAudioDestroyer(std::function<void(const std::shared_ptr<AudioClip>&)> handler);
    static void releaseTexture(const std::shared_ptr<Texture>& texture);

    // Buttons' tap sounds: the sound `name` of `package` on the toolkit's own audio source, at
    // the button sound volume (0: silent). A sound still loading is not played for that tap.
    static void playButtonSound(UiPackage& package, const std::string& name);
    static float buttonSoundVolume();
    static void setButtonSoundVolume(float volume);
    static void releaseClip(const std::shared_ptr<AudioClip>& clip);
    // Every item of every loaded package is translated again when next shown.
    static void markAllUntranslated();
};

}  // namespace engine::ui
