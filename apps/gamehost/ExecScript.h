#pragma once
// gamehost exec: runs a Lua file in a started host and, when it returns a function, calls
// that function once per frame with the frame number until it returns true.
#include <string>

#include "HostSession.h"

namespace gamehost {

int execScript(const std::string& file, SessionOptions options, long frames);

}  // namespace gamehost
