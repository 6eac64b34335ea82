#pragma once
// Packing, and a load in simulation mode, stops at the first fault in the sources. The fault
// travels as a PackError up to packContent(), which turns it into the result's message, or
// to simulation mode, which reports it as the load's cause. Messages name the file and the
// place in it.
#include <stdexcept>
#include <string>

namespace pack {

class PackError : public std::runtime_error {
public:
    explicit PackError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace pack
