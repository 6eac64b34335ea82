#pragma once
// Counts every global operator new of the process (the benchmark replaces the operators).
#include <cstddef>

namespace bench {

size_t allocationCount();

}  // namespace bench
