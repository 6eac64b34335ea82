/*
 * Connects the recognizer's events to the listener through four small forwarders. The listener is
 * looked up at each call, so it may be set or replaced after init.
 */
#include "input/InputHandler.h"

#include "engine/input/Input.h"
#include "input/InputManager.h"

namespace input {

void InputHandler::init() {
    if (inited) return;
    inited = true;
    // Held weakly, so the subscriptions do not keep the component alive; once it is gone or
    // destroyed, the forwarders do nothing.
    std::weak_ptr<InputHandler> self = std::static_pointer_cast<InputHandler>(shared_from_this());
    auto forward = [self](void (InputHandler::*handler)(InputDataList&)) {
        return [self, handler](InputDataList& datas) {
            if (auto h = self.lock(); h && !h->isDestroyed()) ((*h).*handler)(datas);
        };
    };
    InputManager::Down().add(forward(&InputHandler::Down));
    InputManager::Up().add(forward(&InputHandler::Up));
    InputManager::Holding().add(forward(&InputHandler::Holding));
    InputManager::Sliding().add(forward(&InputHandler::Sliding));
}

// The pointer test applies to this list alone and is not remembered: a press dropped over the
// interface can still deliver its Up outside it.
void InputHandler::Down(InputDataList& datas) {
    if (engine::Input::isPointerOverUI() || !listener_) return;
    listener_->down(datas);
}

void InputHandler::Up(InputDataList& datas) {
    if (engine::Input::isPointerOverUI() || !listener_) return;
    listener_->up(datas);
}

void InputHandler::Holding(InputDataList& datas) {
    if (engine::Input::isPointerOverUI() || !listener_) return;
    listener_->holding(datas);
}

void InputHandler::Sliding(InputDataList& datas) {
    if (listener_) listener_->sliding(datas);
}

}  // namespace input
