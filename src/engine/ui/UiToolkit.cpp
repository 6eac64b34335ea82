/*
 * Owns the UI toolkit's one state object and gives the rest of the toolkit access to it through
 * toolkitState(). The part made by uiToolkit() holds that state, so it has to exist before the
 * other calls use it; running() is the way to ask first. Fonts, translations, packages and the
 * content loader are kept here, along with the release of package resources and the playing of
 * button sounds.
 */
#include "engine/ui/UiToolkit.h"

#include "engine/EngineParts.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/UiStage.h"
#include "engine/ui/UiToolkitState.h"

namespace engine::ui {
namespace {



constinit Owned<detail::ToolkitState> owned{"the UI toolkit", "engine::EngineRuntime"};
detail::ToolkitState& state() { return owned.current(); }

}  // namespace

detail::ToolkitState& detail::toolkitState() { return state(); }

const std::string& UiToolkit::defaultFont() { return state().defaultFont; }

bool UiToolkit::setDefaultFont(std::string fontName) {
    auto& s = state();
    if (s.defaultFont == fontName) return false;
    s.defaultFont = std::move(fontName);
    // Raised after the name is stored, so a listener that reads defaultFont() gets the new one.
    s.defaultFontChanged.raise(s.defaultFont);
    return true;
}

Event<const std::string&>& UiToolkit::defaultFontChanged() { return state().defaultFontChanged; }

const Translations& UiToolkit::translations() { return state().translations; }

bool UiToolkit::loadTranslations(std::string_view xml, std::string_view source, TranslationError* error) {
    TranslationError fault;
    // Parsed into a local table, so the one in use is untouched until parsing has succeeded.
    auto table = parseTranslations(xml, fault);
    const std::string prefix = "UI translations from '" + std::string(source) + "' ";
    if (!table) {
        Log::error(prefix + "not loaded: " + fault.text());
        // Written only on failure; after a success the caller's error keeps whatever it held.
        if (error) *error = std::move(fault);
        return false;
    }
    Log::info(prefix + "loaded: " + std::to_string(table->size()) + " texts");
    state().translations = std::move(*table);
    return true;
}

UiPackageRegistry& UiToolkit::packages() { return state().packages; }
bool UiToolkit::running() { return owned.find() != nullptr; }

void UiToolkit::setContentLoader(ContentLoader loader) { state().contentLoader = std::move(loader); }
const UiToolkit::ContentLoader& UiToolkit::contentLoader() { return state().contentLoader; }

void UiToolkit::addCustomTextureDestroyer(std::function<void(const std::shared_ptr<Texture>&)> handler) {
    // An empty handler is dropped here, because calling an empty std::function throws.
    if (handler) state().textureDestroyers.push_back(std::move(handler));
}

void UiToolkit::addCustomAudioDestroyer(std::function<void(const std::shared_ptr<AudioClip>&)> handler) {
    if (handler) state().audioDestroyers.push_back(std::move(handler));
}

void UiToolkit::releaseTexture(const std::shared_ptr<Texture>& texture) {
    if (!texture) return;
    // A copy, so a handler that registers another does not disturb the loop. Every handler gets
    // the texture, and it is destroyed here only when there are none.
    auto handlers = state().textureDestroyers;
    if (handlers.empty()) destroyImmediate(texture);
    for (const auto& handler : handlers) handler(texture);
}

void UiToolkit::releaseClip(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    auto handlers = state().audioDestroyers;
    if (handlers.empty()) destroyImmediate(clip);
    for (const auto& handler : handlers) handler(clip);
}

void UiToolkit::playButtonSound(UiPackage& package, const std::string& name) {
    auto& s = state();
    PackageItem* item = package.getItem(name);
    // Asked for before the volume is checked, so even a silent tap starts the load of a clip not
    // yet there.
    auto clip = item ? package.clipOf(*item) : nullptr;
    if (!clip || s.buttonSoundVolume <= 0) return;
    // One source serves all buttons. It is made at the first audible tap, survives scene loads,
    // and is made anew if something destroyed it.
    if (!s.buttonSound || s.buttonSound->isDestroyed()) {
        auto object = GameObject::create("UI sound");
        dontDestroyOnLoad(*object);
        s.buttonSound = object->addComponent<AudioSource>();
    }
    s.buttonSound->setClip(clip);
    s.buttonSound->setVolume(s.buttonSoundVolume);
    s.buttonSound->play();
}

float UiToolkit::buttonSoundVolume() { return state().buttonSoundVolume; }
void UiToolkit::setButtonSoundVolume(float volume) { state().buttonSoundVolume = volume; }

void UiToolkit::markAllUntranslated() { state().packages.markAllUntranslated(); }

}  // namespace engine::ui

// Creates the state first, then installs the input query. The query tests running() before it
// touches the stage, so it answers false while nobody holds the toolkit.
engine::OwnedPart engine::parts::uiToolkit() {
    auto part = engine::ui::owned.create();
    // Presses over the stage's objects are the UI's, not the game's.
    engine::Input::setPointerOverUIQuery(
        [] { return engine::ui::UiToolkit::running() && engine::ui::UiStage::isPointerOverUI(); });
    return part;
}
