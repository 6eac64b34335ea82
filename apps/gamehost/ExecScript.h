#pragma once
// gamehost exec: runs a Lua file in a started host and, when it returns a function, calls
// that function once per frame with the frame number until it returns true.
#include <optional>
#include <string>

#include "HostSession.h"

namespace gamehost {

struct ExecLimits {
    std::optional<long> frames;     // calls of the function
    std::optional<double> seconds;  // wall-clock time of the whole run
};

int execScript(const std::string& file, SessionOptions options, const ExecLimits& limits);

}  // namespace gamehost
