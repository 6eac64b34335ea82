#pragma once
// The services file: which back-ends the platform services run on and how (docs/SERVICES.md).
// Read at start from --services FILE or "services.json" in the data directory; without
// either, every service runs on its local defaults. A file that is malformed is reported
// with its name and line, and the services stay off for the run.
#include <optional>
#include <string>

#include "platform/ads/AdSettings.h"
#include "platform/backend/AdScenario.h"
#include "platform/backend/CollectorQueue.h"
#include "platform/backend/DirectoryGamesService.h"
#include "platform/backend/RemoteConfigBackend.h"

namespace platform {

struct ServicesConfig {
    std::optional<AdScenario> ads;  // none: no ad network
    AdSettings adSettings;
    bool analytics = true;
    std::string analyticsFile;      // relative paths are below the data directory
    std::optional<CollectorSettings> collector;
    std::optional<RemoteConfigSettings> remoteConfig;
    std::optional<GamesServiceSettings> games;

    // The local defaults: every service on, ads always filled, nothing remote.
    static ServicesConfig defaults();
    // Throws JsonFileError naming the file (or the scenario file it names) and the line.
    static ServicesConfig read(const std::string& path);
};

class ServicesFile {
public:
    // The services of this run, installed as the back-ends of the facade. Returns false
    // (with the error logged) when the file is malformed: the services are then off.
    static bool install(const std::string& explicitPath, const std::string& dataDirectory);
    static void install(const ServicesConfig& config, const std::string& dataDirectory);
};

}  // namespace platform
