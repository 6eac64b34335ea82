#include "input/InputHandler.h"

#include "engine/input/Input.h"
#include "host/game/GameScene.h"
#include "input/InputManager.h"

namespace input {
namespace {

// The list itself goes to the scripts, as a host object.
bridge::LuaValue asArgument(InputDataList& datas) { return bridge::LuaValue(datas.shared_from_this()); }

}  // namespace

void InputHandler::init() {
    if (inited) return;
    inited = true;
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

void InputHandler::Down(InputDataList& datas) {
    if (engine::Input::isPointerOverUI()) return;
    host::GameScene::Instance().si_down(asArgument(datas));
}

void InputHandler::Up(InputDataList& datas) {
    if (engine::Input::isPointerOverUI()) return;
    host::GameScene::Instance().si_up(asArgument(datas));
}

void InputHandler::Holding(InputDataList& datas) {
    if (engine::Input::isPointerOverUI()) return;
    host::GameScene::Instance().si_holding(asArgument(datas));
}

void InputHandler::Sliding(InputDataList& datas) { host::GameScene::Instance().si_sliding(asArgument(datas)); }

}  // namespace input
