/*
 * Looks up the scripts' creation function once in init, then calls it with either an object or a
 * path, plus the parameter id. Both createObject overloads log first and go through spawn, which
 * lets errors reach the caller.
 */
#include "host/game/ObjectSpawn.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "bridge/vm/Lua.h"

namespace host {
namespace {

template <class First>
void spawn(const First& first, int32_t param_id) {
    const bridge::LuaFunction& f = ObjectSpawn::_luaCreateObject;
    // Checked after the isPlaying test in createObject, so outside play a missing function raises
    // nothing.
    if (f.isNil()) throw std::runtime_error("ObjectSpawn: no Lua function " + ObjectSpawn::_createObject);
    bridge::PCallScope call(f);
    f.pushArg(first);
    f.pushArg(param_id);
    f.pcall();
}

}  // namespace

// Running this again replaces the cached function, which is needed if the scripts redefine it.
void ObjectSpawn::init() { _luaCreateObject = script::Lua::GetFunction(_createObject); }

void ObjectSpawn::createObject(const std::shared_ptr<engine::GameObject>& game, int32_t param_id) {
    engine::Log::info(fmt::format("createObject by  GameObject: param_id = {0}", param_id));
    if (engine::Application::isPlaying()) spawn(game, param_id);
}

void ObjectSpawn::createObject(const std::string& path, int32_t param_id) {
    engine::Log::info(fmt::format("createObject by  path: path = {0},param_id = {1}", path, param_id));
    if (engine::Application::isPlaying()) spawn(path, param_id);
}

}  // namespace host
