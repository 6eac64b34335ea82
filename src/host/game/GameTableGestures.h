#pragma once
// The gesture lists of InputHandler into the game table: "si_down", "si_up", "si_holding"
// and "si_sliding" through GameScene, each handed the list itself as a host object.
#include "input/GestureListener.h"

namespace host {

class GameTableGestures final : public input::GestureListener {
public:
    void down(input::InputDataList& datas) override;
    void up(input::InputDataList& datas) override;
    void holding(input::InputDataList& datas) override;
    void sliding(input::InputDataList& datas) override;
};

}  // namespace host
