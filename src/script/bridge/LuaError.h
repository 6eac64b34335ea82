#pragma once
// A Lua error that reached the host: a protected call failed, or a chunk could not load.
#include <stdexcept>
#include <string>

namespace bridge {

class LuaException : public std::runtime_error {
public:
    explicit LuaException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace bridge
