#pragma once
// Where InputHandler hands each frame's Down, Up, Holding and Sliding lists (in the host:
// the game table's "si_" functions). The lists are the recognizer's own, valid during the
// call.
#include "input/InputDataList.h"

namespace input {

class GestureListener {
public:
    virtual ~GestureListener() = default;
    virtual void down(InputDataList& datas) = 0;
    virtual void up(InputDataList& datas) = 0;
    virtual void holding(InputDataList& datas) = 0;
    virtual void sliding(InputDataList& datas) = 0;
};

}  // namespace input
