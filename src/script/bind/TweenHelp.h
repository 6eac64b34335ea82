#pragma once
// DOScale for the scripts: a method of every engine transform and a function of the global
// table "TweenHelp", both starting a SafeTween scale tween and returning it:
//   transform:DOScale(Vector3.New(2, 2, 2), 0.5)   TweenHelp.DOScale(transform, 2, 0.5)
// Registers into the state it is given (no check against the VM facade). The transform and
// tween classes must be bound first.
#include <lua.hpp>

namespace script {

class TweenHelp {
public:
    static void Init(lua_State* state);
};

}  // namespace script
