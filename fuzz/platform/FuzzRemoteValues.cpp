// Any answer of a configuration server: parsed as a JSON object of values or refused whole.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "FuzzCheck.h"
#include "platform/backend/RemoteConfigBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> values{{"kept", "1"}};
    const bool ok = platform::RemoteConfigBackend::parseValues(std::string(reinterpret_cast<const char*>(data), size), values);
    if (!ok) check(values.size() == 1 && values.count("kept") == 1);
    return 0;
}
