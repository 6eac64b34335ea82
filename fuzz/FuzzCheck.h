#pragma once
// A property of a fuzz target: reports the broken property before stopping, so a crash input
// explains itself.
#include <cstdio>
#include <cstdlib>

#define check(condition)                                                                   \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "property failed: %s (line %d)\n", #condition, __LINE__); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (false)
