/*
 * Sets up the update screen, shows progress and messages on it and carries out its button. awake()
 * builds a plain screen if none is assigned, and start() prepares the bar and launches
 * updateRoutine(), which reports back through showBar() and showBox(). showBox() records in
 * _statue what the button means, and onClick() acts on that value. The store address and the
 * hand-over live outside the component, in settings that parts::updateSettings() must have created
 * before they are used.
 */
#include "resource/update/HotUpdate.h"

#include <glm/vec3.hpp>

#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "engine/app/Application.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "resource/ResourceParts.h"
#include "resource/update/UpdateScreen.h"
#include "resource/update/UpdateTexts.h"

namespace resource {
namespace {

namespace texts = update_texts;

struct UpdateSettings {
    std::string storeAddress;
    std::function<void()> handOver;
};

constinit engine::Owned<UpdateSettings> owned{"the update settings", "resource::ResourceRuntime"};
UpdateSettings& settings() { return owned.current(); }

// Headless there are no runtime permissions: storage is whatever the data directory allows.
bool permissionGranted(std::string_view) { return true; }

}  // namespace

engine::OwnedPart parts::updateSettings() { return owned.create(); }

const std::string& HotUpdate::storeAddress() { return settings().storeAddress; }
void HotUpdate::setStoreAddress(std::string address) { settings().storeAddress = std::move(address); }
void HotUpdate::setHandOver(std::function<void()> handOver) { settings().handOver = std::move(handOver); }
// Returns a copy, so the caller can run the action even if it ends the screen or changes the
// settings.
std::function<void()> HotUpdate::handOverAction() { return settings().handOver; }

void HotUpdate::awake() {
    SingletonComponent::awake();
    // A bar that is already set means a screen was supplied, and nothing is built over it. An
    // instance that is not the registered one builds nothing either.
    if (!isRegisteredInstance() || slider) return;
    auto object = gameObject();
    if (!object) return;
    auto progress = addProgressPanel(*object, 600);
    slider = progress.bar;
    updateText = progress.valueLabel;
    tipsText = progress.caption;
    sliderBg = progress.object;
    auto box = addMessageBox(*object, std::string(texts::kButtonLabel));
    okObject = box.object;
    okText = box.message;
    okBtn = box.button;
    resourcesVersionText = addText(*object, "ResourcesVersion");
    appVersionTex = addText(*object, "AppVersion");
}

void HotUpdate::start() {
    if (!isRegisteredInstance()) return;
    if (slider) {
        // The range is 0 to 100 because the phases set the value as a percentage; for the download
        // the routine changes the maximum to the byte count.
        slider->setMaxValue(100);
        slider->setValue(0);
    }
    if (sliderBg) sliderRect = sliderBg->getComponent<engine::ui::RectArea>();
    if (lizhi && bgEffpoint) {
        lizhi->transform()->setLocalScale(lizhi->transform()->localScale() * 100.0f);
        lizhi->transform()->setPosition(bgEffpoint->position());
    }
    if (okBtn) okBtn->onClick.subscribe([this] { onClick(); });
    logLocations();
    // Started last, since the routine relies on the bar's range, its rectangle and the button
    // wired above.
    startRoutine(updateRoutine());
}

void HotUpdate::logLocations() {
    engine::Log::info("streamingAssetsPath:" + engine::Application::streamingAssetsPath());
    engine::Log::info("temporaryCachePath:" + engine::Application::temporaryCachePath());
    engine::Log::info("persistentDataPath:" + engine::Application::persistentDataPath());
    for (auto [line, permission] : {std::pair{"ExternalStorageRead:", "android.permission.READ_EXTERNAL_STORAGE"},
                                    std::pair{"ExternalStorageWrite:", "android.permission.WRITE_EXTERNAL_STORAGE"}}) {
        // The engine's text form of a bool.
        engine::Log::info(std::string(line) + (permissionGranted(permission) ? "True" : "False"));
    }
}

void HotUpdate::onClick() {
    switch (_statue) {
        case EStatue::DownloadApp:
            if (!storeAddress().empty()) engine::Application::openURL(storeAddress());
            // Needing a new application ends with the error status, not the restart status,
            // whether or not a store address was opened.
            engine::Application::quit(kExitError);
            break;
        case EStatue::Downlaoding:
            // The one case that keeps the application running: completing the request resumes
            // updateRoutine(), which waits on it before downloading.
            _boxRequest->setResult(content::Request::EResult::Success);
            if (okObject) okObject->setActive(false);
            break;
        case EStatue::Downlaoded: engine::Application::quit(kExitRestart); break;
        case EStatue::Error: engine::Application::quit(kExitError); break;
    }
}

// Both the version list and the package assets are dereferenced, so this runs only after the
// content system's initialization.
void HotUpdate::updateVersion() {
    if (resourcesVersionText) resourcesVersionText->setText(texts::resourcesVersion(content::Assets::versions()->ToString()));
    if (appVersionTex) appVersionTex->setText(texts::appVersion(content::Assets::packageAssets()->version));
}

void HotUpdate::updateEffPos() {
    // The effect needs all four parts; a missing rectangle only makes the width 0, which leaves
    // the effect at the bar's own position.
    if (!probEff || !sliderBg || !uiCamera || !slider) return;
    // Widths are scaled against a screen 1920 wide: 960 gives 0.5.
    ratio = static_cast<float>(engine::Screen::width()) / 1920.0f;
    float width = sliderRect ? sliderRect->width : 0.0f;
    glm::vec3 point = uiCamera->worldToScreenPoint(sliderBg->transform()->position());
    // Starts at the left edge, half a scaled width from the bar's position, and adds the filled
    // share. With ratio 0.5, width 400, position 480 and value 25 of 100, that is 480 - 100 + 50 =
    // 430. The small addend prevents a division by zero when the maximum is 0.
    float x = point.x - width / 2 * ratio + slider->value() / (slider->maxValue() + 0.0001f) * width * ratio;
    probEff->transform()->setPosition(uiCamera->screenToWorldPoint(glm::vec3(x, point.y, 7)));
}

void HotUpdate::showBar(std::string_view format) {
    // The raw bar value is shown as a percentage, which holds only while the maximum is 100;
    // showDownload() works out its own percentage from bytes.
    float value = slider ? slider->value() : 0.0f;
    if (updateText) updateText->setText(texts::percent(value));
    if (tipsText) tipsText->setText(texts::fill(format, value));
    updateEffPos();
}

void HotUpdate::showBox(std::string message, EStatue statue, engine::LogSeverity severity) {
    // Set before the box appears, so that a click acts on this message and not on the previous
    // one.
    _statue = statue;
    // Logged before the text is moved into the label, and logged even when there is no box to show
    // it.
    engine::Log::write(severity, message);
    if (okText) okText->setText(std::move(message));
    if (okObject) okObject->setActive(true);
}

}  // namespace resource
