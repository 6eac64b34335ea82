#pragma once
// A Lua error that reached the host: a protected call failed, or a chunk could not load.
// what() is the error object's text, exactly as a script's pcall would see it; the stack
// at the point of the error travels beside it ("stack traceback:\n\t...", empty when none
// was recorded), for the host's error report.
#include <stdexcept>
#include <string>

namespace bridge {

class LuaException : public std::runtime_error {
public:
    explicit LuaException(const std::string& message, std::string traceback = {})
        : std::runtime_error(message), traceback_(std::move(traceback)) {}

    const std::string& traceback() const { return traceback_; }

private:
    std::string traceback_;
};

}  // namespace bridge
