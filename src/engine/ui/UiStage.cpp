/*
 * Keeps the list of top-level UI objects and finds which object lies under a point, both for the
 * pointer-over-UI query and for taps. Each goes through hitTestScreen(), which turns the point
 * into stage coordinates and searches the roots from the last added to the first. The list holds
 * weak references, so being on the stage does not keep an object alive. dispatchTaps() remembers
 * what each pointer pressed until its release, and clicks only when both land on the same button.
 */
#include "engine/ui/UiStage.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/time/Player.h"
#include "engine/ui/UiToolkitState.h"

namespace engine::ui {
namespace {

std::vector<std::weak_ptr<UiObject>>& roots() { return detail::toolkitState().stage; }

// Depth first, later children first: the first hit is the topmost.
std::shared_ptr<UiObject> hit(const std::shared_ptr<UiObject>& object, const glm::vec2& point) {
    // A hidden, inactive or destroyed object ends the search for its whole subtree, not only for
    // itself.
    if (!object || object->isDestroyed() || !object->visible || !object->gameObject()->activeInHierarchy()) return nullptr;
    if (Transform* t = object->transform())
        for (int i = t->childCount() - 1; i >= 0; --i)
            if (auto child = t->child(i)->gameObject()->getComponent<UiObject>())
                if (auto found = hit(child, point)) return found;
    // Tested after the children, so an untouchable object or a UiComponent still lets its children
    // be hit.
    if (!object->touchable || dynamic_cast<UiComponent*>(object.get())) return nullptr;
    glm::vec2 at = object->stagePosition();
    // Half-open: with x 10 and width 20 it covers 10 up to but not including 30, so neighbours
    // sharing an edge never both match.
    bool inside = point.x >= at.x && point.y >= at.y && point.x < at.x + object->width && point.y < at.y + object->height;
    return inside ? object : nullptr;
}

}  // namespace

void UiStage::addChild(const std::shared_ptr<UiObject>& object) {
    if (!object) return;
    auto& s = detail::toolkitState();
    if (!s.tapsInstalled) {
        s.tapsInstalled = true;
        Player::addSystem(PlayerPhase::PreUpdate, [] { UiStage::dispatchTaps(); });
    }
    // Adding an object again moves it to the end of the list, which makes it the topmost.
    removeChild(object);
    roots().push_back(object);
}

void UiStage::removeChild(const std::shared_ptr<UiObject>& object) {
    std::erase_if(roots(), [&](const std::weak_ptr<UiObject>& held) {
        auto live = held.lock();
        // Expired entries are swept out along the way.
        return !live || live == object;
    });
}

std::vector<std::shared_ptr<UiObject>> UiStage::children() {
    std::vector<std::shared_ptr<UiObject>> live;
    for (const auto& held : roots())
        if (auto object = held.lock(); object && !object->isDestroyed()) live.push_back(object);
    return live;
}

std::shared_ptr<UiObject> UiStage::hitTest(const glm::vec2& stagePoint) {
    auto live = children();
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (auto found = hit(*it, stagePoint)) return found;
    return nullptr;
}

std::shared_ptr<UiObject> UiStage::hitTestScreen(const glm::vec2& screenPoint) {
    // On a screen 1080 high, a screen y of 1000 becomes a stage y of 80.
    return hitTest({screenPoint.x, static_cast<float>(Screen::height()) - screenPoint.y});
}

bool UiStage::isPointerOverUI() {
    if (roots().empty()) return false;
    if (int touches = Input::touchCount(); touches > 0) {
        for (int i = 0; i < touches; ++i)
            if (hitTestScreen(Input::getTouch(i).position)) return true;
        return false;
    }
    glm::vec3 mouse = Input::mousePosition();
    return hitTestScreen({mouse.x, mouse.y}) != nullptr;
}

void UiStage::dispatchTaps() {
    auto& pressed = detail::toolkitState().pressed;
    auto press = [&](int32_t pointer, const glm::vec2& at) {
        // A leftover press of this pointer must not be matched by its next release.
        std::erase_if(pressed, [&](const auto& p) { return p.first == pointer; });
        if (auto object = hitTestScreen(at)) pressed.emplace_back(pointer, object);
    };
    auto release = [&](int32_t pointer, const glm::vec2& at) {
        auto it = std::find_if(pressed.begin(), pressed.end(), [&](const auto& p) { return p.first == pointer; });
        if (it == pressed.end()) return;
        auto object = it->second.lock();
        // The press is spent here, whether or not it becomes a tap.
        pressed.erase(it);
        if (!object || hitTestScreen(at) != object) return;
        if (auto* button = dynamic_cast<UiButton*>(object.get())) button->click();
    };
    if (int touches = Input::touchCount(); touches > 0) {
        for (int i = 0; i < touches; ++i) {
            Touch touch = Input::getTouch(i);
            if (touch.phase == TouchPhase::Began) press(touch.fingerId, touch.position);
            else if (touch.phase == TouchPhase::Ended) release(touch.fingerId, touch.position);
            else if (touch.phase == TouchPhase::Canceled)
                std::erase_if(pressed, [&](const auto& p) { return p.first == touch.fingerId; });
        }
        return;
    }
    glm::vec3 mouse = Input::mousePosition();
    // Down is handled before up, so a press and release within one frame still tap.
    if (Input::getMouseButtonDown(0)) press(-1, {mouse.x, mouse.y});
    if (Input::getMouseButtonUp(0)) release(-1, {mouse.x, mouse.y});
}

}  // namespace engine::ui
