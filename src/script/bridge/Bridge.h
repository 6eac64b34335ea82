#pragma once
// The script bridge in one include: state, references, values, stack traits and binder.
#include "script/bridge/Binder.h"
#include "script/bridge/CFunctions.h"
#include "script/bridge/LuaError.h"
#include "script/bridge/LuaRef.h"
#include "script/bridge/LuaState.h"
#include "script/bridge/LuaValue.h"
#include "script/bridge/Stack.h"
