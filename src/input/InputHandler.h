#pragma once
// The bridge from the gesture recognizer to the scripts: subscribes once to Down, Up,
// Holding and Sliding and hands each frame's list to its listener (the host's forwards to
// the game table's "si_down", "si_up", "si_holding" and "si_sliding"). Down, Up and Holding
// lists are dropped while the pointer is over the UI toolkit's user interface; Sliding
// lists always go on. Click, DoubleClick and MultiClick are left to other subscribers.
#include <memory>

#include "host/single/SingletonComponent.h"
#include "input/GestureListener.h"
#include "input/InputDataList.h"

namespace input {

class InputHandler : public host::SingletonComponent<InputHandler> {
public:
    static constexpr const char* kTypeName = "InputHandler";
    const char* typeName() const override { return kTypeName; }

    bool inited = false;

    // The lists go nowhere until a listener is set.
    void setListener(std::shared_ptr<GestureListener> listener) { listener_ = std::move(listener); }

    // Registers the four handlers with the recognizer, unless this was done already.
    void init();
    void Down(InputDataList& datas);
    void Up(InputDataList& datas);
    void Holding(InputDataList& datas);
    void Sliding(InputDataList& datas);
    // Allows init() to register again; unregisters nothing (InputManager::Destory does).
    void Destory() { inited = false; }

private:
    std::shared_ptr<GestureListener> listener_;
};

}  // namespace input
