// Any text as an ad scenario: it is read or refused with a file-and-line error, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/backend/AdScenario.h"
#include "platform/backend/JsonFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto scenario = platform::AdScenario::fromJson(
            platform::JsonFile::parse("scenario.json", std::string(reinterpret_cast<const char*>(data), size)));
        for (const auto& [id, unit] : scenario.units) check(unit.minLatency <= unit.maxLatency && unit.fillRate <= 1);
    } catch (const platform::JsonFileError& error) {
        check(std::string(error.what()).rfind("scenario.json:", 0) == 0);
    }
    return 0;
}
