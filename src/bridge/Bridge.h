#pragma once
// The script bridge in one include: state, references, values, stack traits and binder.
#include "bridge/Binder.h"
#include "bridge/CFunctions.h"
#include "bridge/LuaError.h"
#include "bridge/LuaRef.h"
#include "bridge/LuaState.h"
#include "bridge/LuaValue.h"
#include "bridge/Stack.h"
