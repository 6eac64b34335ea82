/*
 * Drives one loading screen from its creation to its end. Awake fills in a plain layout if no bar
 * was supplied, start sets the bar's range and begins the first animation, and later calls move
 * the bar or change the texts and title. The value lives in the bar itself, and the percentage
 * text is written from it. Widgets may be absent, so the methods test them before use.
 */
#include "resource/update/LoadingComponent.h"

#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "content/init/InitializeRequest.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "resource/update/UpdateScreen.h"
#include "resource/update/UpdateTexts.h"

namespace resource {
namespace {

constexpr float kPortraitAspect = 0.5625f;  // 9:16

}  // namespace

void LoadingComponent::awake() {
    SingletonComponent::awake();
    // A second instance stops here, so it neither builds widgets nor takes over the version
    // handler from the registered one.
    if (!isRegisteredInstance()) return;
    // The bar alone decides whether a screen was supplied. A supplied screen that lacks other
    // widgets keeps them null.
    if (!slider) buildPlainScreen();
    // Each completion of the initialization shows the catalogue's version here.
    content::InitializeRequest::versionShown() = [](const std::string&) {
        // The handler outlives this call, so it looks up the registered instance each time and
        // captures nothing; with no instance it does nothing.
        if (auto screen = Registered()) screen->updateversion();
    };
}

void LoadingComponent::buildPlainScreen() {
    auto object = gameObject();
    if (!object) return;
    auto progress = addProgressPanel(*object, 600);
    slider = progress.bar;
    pro_text = progress.valueLabel;
    version_text = addText(*object, "Version");
    gameNameTex = addText(*object, "GameName");
    gameTypeTex = addText(*object, "GameType");
    auto titleObject = engine::GameObject::create("Title");
    titleObject->transform()->setParent(object->transform(), false);
    title = titleObject->addComponent<engine::ui::Image>();
    titleObject->setActive(false);  // until a title is set
}

void LoadingComponent::start() {
    if (!isRegisteredInstance()) return;
    // The range must be 0 to 100 because the percentage text prints the bar's value as it stands:
    // 20 shows as "20%".
    if (slider) slider->setMaxValue(100);
    updateversion();
    updateTitleSize();
    DOValue(20, 5);
}

void LoadingComponent::onDestroy() {
    if (animation_) animation_->kill();
    animation_.reset();
    SingletonComponent::onDestroy();
}

float LoadingComponent::value() const { return slider ? slider->value() : 0.0f; }

void LoadingComponent::setValue(float value) {
    if (slider) slider->setValue(value);
    // Reads the value back from the bar, so the text matches what the bar holds; without a bar it
    // shows 0%.
    if (pro_text) pro_text->setText(update_texts::percent(this->value()));
}

std::shared_ptr<engine::Tween> LoadingComponent::DOValue(float a, float dur) {
    if (animation_) animation_->kill();
    // The component owns the tween through animation_, so a strong pointer in the callbacks would
    // form a cycle and keep both alive. With the weak one they do nothing once the component is
    // gone.
    std::weak_ptr<LoadingComponent> self = std::static_pointer_cast<LoadingComponent>(shared_from_this());
    auto tween = engine::Tweens::to<float>(
        [self] {
            auto screen = self.lock();
            return screen ? screen->value() : 0.0f;
        },
        [self](const float& v) {
            if (auto screen = self.lock(); screen && screen->slider) screen->slider->setValue(v);
        },
        a, dur);
    tween->onUpdate([self] {
        if (auto screen = self.lock(); screen && screen->pro_text) screen->pro_text->setText(update_texts::percent(screen->value()));
    });
    // Kept so that the next DOValue or onDestroy can kill it; the caller gets the same tween.
    animation_ = tween;
    return tween;
}

void LoadingComponent::updateversion() {
    if (version_text) version_text->setText(content::Assets::versions()->ToString());
}

void LoadingComponent::updateTitleSize() {
    if (!title || !title->transform()) return;
    float width = static_cast<float>(engine::Screen::width());
    float height = static_cast<float>(engine::Screen::height());
    float aspect = height > 0 ? width / height : kPortraitAspect;
    // A 1080x2400 screen has aspect 0.45, giving scale 0.45 / 0.5625 = 0.8. At 9:16 or wider the
    // scale stays 1, as it does for a height of zero.
    float scale = aspect < kPortraitAspect ? aspect / kPortraitAspect : 1.0f;
    title->transform()->setLocalScale(glm::vec3(scale, scale, scale));
}

void LoadingComponent::setTitle(const std::string& name) {
    if (!title) return;
    title->picture = engine::ui::loadBuiltInPicture("UI/loading/" + name);
    title->setNativeSize();
    if (auto object = title->gameObject()) object->setActive(true);
    updateTitleSize();
}

std::string LoadingComponent::gameName() const { return gameNameTex ? gameNameTex->text() : std::string(); }
void LoadingComponent::setGameName(const std::string& text) {
    if (gameNameTex) gameNameTex->setText(text);
}
std::string LoadingComponent::gameType() const { return gameTypeTex ? gameTypeTex->text() : std::string(); }
void LoadingComponent::setGameType(const std::string& text) {
    if (gameTypeTex) gameTypeTex->setText(text);
}
bool LoadingComponent::gameNameVisible() const {
    auto object = gameNameTex ? gameNameTex->gameObject() : nullptr;
    return object && object->activeSelf();
}
void LoadingComponent::setGameNameVisible(bool visible) {
    if (auto object = gameNameTex ? gameNameTex->gameObject() : nullptr) object->setActive(visible);
}

}  // namespace resource
