// UI package descriptions of arbitrary bytes, both forms: never crash; a compiled description
// that parses writes back to bytes that parse to the same description, and a source that
// compiles gives a description that parses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/ui/UiPackageFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::ui;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto description = parsePackageDescription(bytes, error)) {
        std::string written = writePackageDescription(*description);
        auto again = parsePackageDescription(written, error);
        check(again.has_value());
        check(writePackageDescription(*again) == written);
    } else {
        check(!error.empty());
    }
    error.clear();
    if (auto compiled = compilePackageSource(bytes, "Fuzz", "Assets/Libraries/UI/Fuzz", error)) {
        check(parsePackageDescription(*compiled, error).has_value());
    } else {
        check(!error.empty());
    }
    return 0;
}
