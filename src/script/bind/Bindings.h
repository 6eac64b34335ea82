#pragma once
// Every binder of the script API, in binding order (bases before subclasses).
#include <vector>

#include "bridge/LuaState.h"

namespace script {

const std::vector<bridge::LuaState::BinderFn>& allBinders();

// One per subsystem.
void bindEngineMath(lua_State* L);
void bindEngineObjects(lua_State* L);
void bindEngineApp(lua_State* L);
void bindHostShell(lua_State* L);
void bindSerialize(lua_State* L);
void bindInput(lua_State* L);
void bindToolbox(lua_State* L);
void bindUtil(lua_State* L);
void bindNet(lua_State* L);
void bindResource(lua_State* L);
void bindUpdate(lua_State* L);
void bindPlatform(lua_State* L);
// Hands the scripts' game table to the platform services when LuaPeer.SetLuaPeer runs.
void connectPlatformServices();
void bindEngineRender(lua_State* L);
void bindScene(lua_State* L);
void bindTimeline(lua_State* L);
void bindGameplay(lua_State* L);
void bindSound(lua_State* L);
void bindUi(lua_State* L);
void bindCharacters(lua_State* L);
void bindModelViews(lua_State* L);

}  // namespace script
