#pragma once
// Captures the calling stack cheaply (return addresses only) and renders it as text on
// demand, so that raising an error costs little until somebody logs it.
#include <string>
#include <vector>

namespace serialize {

class StackTrace {
public:
    // Captures the stack of the caller, leaving out `skipFrames` innermost frames.
    static StackTrace Capture(int skipFrames = 0);

    // One frame per line, innermost first; empty when the platform offers no trace.
    std::string ToString() const;
    bool empty() const { return frames_.empty(); }

private:
    std::vector<void*> frames_;
};

}  // namespace serialize
