#pragma once
// The errors of the byte buffer and the serializers built on it. what() is exactly the
// fixed message text (scripts see it unchanged); the stack of the raising call is kept
// beside it and appended only in Diagnostic(), the form written to logs.
#include <stdexcept>
#include <string>

#include "serialize/buffer/StackTrace.h"

namespace serialize {

class BufferError : public std::runtime_error {
public:
    explicit BufferError(const std::string& message);

    const StackTrace& Trace() const { return trace_; }
    // The message followed directly by the rendered stack trace.
    std::string Diagnostic() const;

private:
    StackTrace trace_;
};

// A value of the wrong kind for the cell being written or read (a variant's obj, a null
// array handed to a writer).
class TypeError : public BufferError {
public:
    using BufferError::BufferError;
};

}  // namespace serialize
