/*
 * Records the stack while the error is built, skipping the constructor's frame, and renders it
 * only on request.
 */
#include "serialize/buffer/BufferError.h"

namespace serialize {

BufferError::BufferError(const std::string& message)
    : std::runtime_error(message), trace_(StackTrace::Capture(1)) {}

std::string BufferError::Diagnostic() const { return std::string(what()) + trace_.ToString(); }

}  // namespace serialize
