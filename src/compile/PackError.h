#pragma once
// Packing stops at the first fault in the sources. The fault travels as a PackError up to
// packContent(), which turns it into the result's message; nothing outside the packer sees
// the exception. Messages name the file and the place in it.
#include <stdexcept>
#include <string>

namespace pack {

class PackError : public std::runtime_error {
public:
    explicit PackError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace pack
