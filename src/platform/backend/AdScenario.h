#pragma once
// What the simulated ad network does for each ad unit: fixed load outcomes taken in order,
// then a seeded random fill rate; load latencies; how a show goes (time on screen, reward,
// click, revenue, a display failure); how long a loaded ad stays good. Format: docs/SERVICES.md.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class JsonFile;

struct AdUnitScript {
    // Each load takes the next outcome: 0 fills, another number is that error code,
    // nullopt ("silent") never answers. Past the list, `fillRate` decides (204 when unfilled).
    std::vector<std::optional<int32_t>> loads;
    double fillRate = 1;
    double minLatency = 0.5, maxLatency = 0.5;  // seconds
    double showSeconds = 5;
    bool reward = true;
    bool click = false;
    double revenue = 0.001;
    std::optional<int32_t> showError;  // every show fails with this code
    double expiresAfter = 0;           // 0: never; else a show after this fails with -24
};

struct AdScenario {
    uint32_t seed = 1;
    std::string network = "SimulatedNetwork";
    double initSeconds = 0;
    AdUnitScript defaults;
    std::map<std::string, AdUnitScript> units;

    const AdUnitScript& unit(const std::string& adUnitId) const;
    // Throws JsonFileError naming the file and line.
    static AdScenario read(const std::string& path);
    static AdScenario fromJson(const JsonFile& file);
};

}  // namespace platform
