/*
 * Passes the gesture lists on to the matching GameScene callbacks, wrapping each list as a script
 * value without copying its contents.
 */
#include "host/game/GameTableGestures.h"

#include "host/game/GameScene.h"

namespace host {
namespace {

// The list must already be owned by a shared_ptr, since shared_from_this throws otherwise; the
// script value then shares that ownership.
bridge::LuaValue asArgument(input::InputDataList& datas) { return bridge::LuaValue(datas.shared_from_this()); }

}  // namespace

void GameTableGestures::down(input::InputDataList& datas) { GameScene::Instance().si_down(asArgument(datas)); }
void GameTableGestures::up(input::InputDataList& datas) { GameScene::Instance().si_up(asArgument(datas)); }
void GameTableGestures::holding(input::InputDataList& datas) { GameScene::Instance().si_holding(asArgument(datas)); }
void GameTableGestures::sliding(input::InputDataList& datas) { GameScene::Instance().si_sliding(asArgument(datas)); }

}  // namespace host
