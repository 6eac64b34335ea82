/*
 * Reads the services file and builds the back-ends it asks for. The path-taking install() chooses
 * the file, ServicesConfig::read() turns each section into settings through its own helper, and
 * the other install() creates the objects and publishes them through ServiceBackends::current().
 * Reading finishes before anything is created, so a file with an error never leaves some services
 * installed from it. The published frame function drives the ad network, the journal and the
 * remote configuration, and has to be called once per frame.
 */
#include "platform/backend/ServicesFile.h"

#include <filesystem>

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "platform/backend/EventJournal.h"
#include "platform/backend/JsonFile.h"
#include "platform/backend/SimulatedAdNetwork.h"
#include "platform/facade/ServiceBackends.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Resolves a relative path against the folder of the services file: "ads.json" named in
// "conf/services.json" becomes "conf/ads.json". An empty path stays empty, as joining it would
// yield the folder and make it look set.
std::string besideFile(const std::string& file, const std::string& path) {
    if (path.empty() || fs::path(path).is_absolute()) return path;
    return (fs::path(file).parent_path() / path).string();
}

// The section's presence alone turns ads on, with a default scenario if none is named. Keys that
// are absent leave the ad settings as they were.
void readAds(const JsonFile& file, const rapidjson::Value& ads, ServicesConfig& config) {
    if (auto scenario = file.text(ads, "scenario")) config.ads = AdScenario::read(besideFile(file.path(), *scenario));
    else config.ads = AdScenario{};
    auto& s = config.adSettings;
    if (auto key = file.text(ads, "sdkKey")) s.sdkKey = *key;
    if (auto id = file.text(ads, "mediationId")) s.mediationId = *id;
    if (const auto* placements = file.object(ads, "placements")) {
        if (auto t = file.text(*placements, "request")) s.requestPlacement = *t;
        if (auto t = file.text(*placements, "loaded")) s.loadedPlacement = *t;
        if (auto t = file.text(*placements, "interDisplayFailed")) s.interDisplayFailedPlacement = *t;
    }
    if (const auto* units = file.object(ads, "units")) {
        if (auto t = file.text(*units, "banner")) s.bannerUnitId = *t;
        if (auto t = file.text(*units, "video")) s.videoUnitId = *t;
        if (auto t = file.text(*units, "inter")) s.interUnitId = *t;
    }
}

void readAnalytics(const JsonFile& file, const rapidjson::Value& analytics, ServicesConfig& config) {
    if (auto enabled = file.boolean(analytics, "enabled")) config.analytics = *enabled;
    // Kept as written, unlike the scenario path: install() places a relative one in the data
    // directory, not beside the services file.
    if (auto path = file.text(analytics, "file")) config.analyticsFile = *path;
    if (const auto* collector = file.object(analytics, "collector")) {
        CollectorSettings settings;
        auto url = file.text(*collector, "url");
        // A collector section without a URL is an error, not a collector switched off; leaving the
        // section out does that.
        if (!url || url->empty()) file.fail("collector", "needs a \"url\"");
        settings.url = *url;
        // The lower bound of 1 rules out zero and also negative numbers, which the cast to size_t
        // would turn into huge ones.
        if (auto n = file.integer(*collector, "batchSize", 1, 100000)) settings.batchSize = static_cast<size_t>(*n);
        if (auto n = file.number(*collector, "flushSeconds")) settings.flushSeconds = *n;
        if (auto n = file.number(*collector, "retrySeconds")) settings.retrySeconds = *n;
        if (auto n = file.number(*collector, "maxRetrySeconds")) settings.maxRetrySeconds = *n;
        if (auto n = file.integer(*collector, "maxEvents", 1, 100000000)) settings.maxEvents = static_cast<size_t>(*n);
        config.collector = settings;
    }
}

void readRemoteConfig(const JsonFile& file, const rapidjson::Value& remote, ServicesConfig& config) {
    RemoteConfigSettings settings;
    if (auto url = file.text(remote, "url")) settings.url = *url;
    if (auto path = file.text(remote, "file")) settings.file = besideFile(file.path(), *path);
    if (auto variant = file.text(remote, "abTestingVariantId")) settings.abTestingVariantId = *variant;
    if (auto timeout = file.number(remote, "timeoutSeconds")) settings.timeoutSeconds = *timeout;
    if (const auto* defaults = file.object(remote, "defaults")) {
        for (const auto& member : defaults->GetObject()) {
            // Stricter than fetched values, which may be numbers or booleans: a default of 3 has
            // to be written as "3".
            if (!member.value.IsString()) file.fail(member.name.GetString(), "must be a text (a default value)");
            settings.defaults[member.name.GetString()] = member.value.GetString();
        }
    }
    config.remoteConfig = settings;
}

void readGames(const JsonFile& file, const rapidjson::Value& games, ServicesConfig& config) {
    GamesServiceSettings settings;
    if (const auto* signIns = file.array(games, "signIn")) {
        // The built-in single success has to go first, or it would be answered before the listed
        // outcomes. With "error" and "success" listed, the first sign-in fails and later ones
        // succeed.
        settings.signIns.clear();
        for (const auto& outcome : signIns->GetArray()) {
            const std::string text = outcome.IsString() ? outcome.GetString() : "";
            if (text == "success") settings.signIns.push_back(SignInStatus::Success);
            else if (text == "error") settings.signIns.push_back(SignInStatus::InternalError);
            else if (text == "cancel") settings.signIns.push_back(SignInStatus::Canceled);
            else file.fail("signIn", "takes \"success\", \"error\" or \"cancel\"");
        }
    }
    if (auto id = file.text(games, "playerId")) settings.playerId = *id;
    if (auto name = file.text(games, "playerName")) settings.playerName = *name;
    // Also left as written, for install() to place in the data directory.
    if (auto directory = file.text(games, "directory")) settings.directory = *directory;
    config.games = settings;
}

}  // namespace

// The setup used when there is no services file: ads, remote configuration and games are all on
// with their default settings. read() does not start from here; it sets these three only when
// their section is in the file.
ServicesConfig ServicesConfig::defaults() {
    ServicesConfig config;
    config.ads = AdScenario{};
    config.remoteConfig = RemoteConfigSettings{};
    config.games = GamesServiceSettings{};
    return config;
}

ServicesConfig ServicesConfig::read(const std::string& path) {
    const JsonFile file = JsonFile::read(path);
    const auto& root = file.root();
    ServicesConfig config;
    if (const auto* ads = file.object(root, "ads")) readAds(file, *ads, config);
    if (const auto* analytics = file.object(root, "analytics")) readAnalytics(file, *analytics, config);
    if (const auto* remote = file.object(root, "remoteConfig")) readRemoteConfig(file, *remote, config);
    if (const auto* games = file.object(root, "gamesService")) readGames(file, *games, config);
    return config;
}

// An explicit path wins, then services.json in the data directory, then the defaults. An explicit
// path that cannot be read does not fall back to the others: it ends in the catch below. The
// result is false only when the services were turned off by such an error.
bool ServicesFile::install(const std::string& explicitPath, const std::string& dataDirectory) {
    std::string path = explicitPath;
    std::error_code ec;
    // The error code overload keeps a failing lookup from throwing; it counts as no file.
    if (path.empty() && fs::exists(fs::path(dataDirectory) / "services.json", ec))
        path = (fs::path(dataDirectory) / "services.json").string();
    if (path.empty()) {
        install(ServicesConfig::defaults(), dataDirectory);
        return true;
    }
    try {
        install(ServicesConfig::read(path), dataDirectory);
        return true;
    } catch (const JsonFileError& error) {
        engine::Log::error(std::string("services off: ") + error.what());
        // Replaces whatever was installed before, so an error in the file does not leave older
        // back-ends running.
        ServiceBackends::current() = {};
        return false;
    }
}

void ServicesFile::install(const ServicesConfig& config, const std::string& dataDirectory) {
    // Places a path in the data directory unless it is absolute, using the fallback for an empty
    // one. With "data" as the directory, "logs/a.jsonl" becomes "data/logs/a.jsonl".
    auto inData = [&](const std::string& path, const char* fallback) {
        const std::string chosen = path.empty() ? fallback : path;
        return fs::path(chosen).is_absolute() ? chosen : (fs::path(dataDirectory) / chosen).string();
    };
    std::error_code ec;
    // Comes before the back-ends, since the journal creates its file but not the folder around it.
    // A failure is not reported here; the journal warns when it cannot append.
    fs::create_directories(dataDirectory, ec);
    ServiceBackends backends;
    // Set even when ads are off.
    AdSettings::current() = config.adSettings;
    // Kept under its concrete type as well, like journal and remote below, because the frame
    // function calls methods of these classes themselves. Each stays null when its service is off.
    std::shared_ptr<SimulatedAdNetwork> network;
    if (config.ads) backends.mediation = network = std::make_shared<SimulatedAdNetwork>(*config.ads);
    std::shared_ptr<EventJournal> journal;
    if (config.analytics)
        backends.analytics = journal = std::make_shared<EventJournal>(
            inData(config.analyticsFile, "analytics.jsonl"), config.collector, inData("", "analytics_queue.jsonl"));
    std::shared_ptr<RemoteConfigBackend> remote;
    if (config.remoteConfig)
        backends.remoteConfig = remote =
            std::make_shared<RemoteConfigBackend>(*config.remoteConfig, inData("", "remote_config.json"));
    if (config.games) {
        GamesServiceSettings games = *config.games;
        // Done on a copy, as config is const and keeps the path as it was written.
        games.directory = inData(games.directory, "cloud_save");
        backends.games = std::make_shared<DirectoryGamesService>(games);
    }
    // Captures the pointers by value, so the three objects live at least as long as this function.
    // The games service needs no work per frame and is left out.
    backends.frame = [network, journal, remote] {
        if (network) {
            // The worker only queues what it raises: waiting for it costs microseconds and
            // makes a frame see every event that fell due before it, at any frame rate.
            network->pump(engine::Time::realtimeSinceStartup());
            network->waitIdle();
        }
        if (journal) journal->frame();
        if (remote) remote->frame();
    };
    // Published in one assignment once complete, so a half-built set is never put in place.
    // Back-ends from an earlier install are released here unless something else still holds them,
    // and a remote configuration released during a fetch aborts it.
    ServiceBackends::current() = std::move(backends);
}

}  // namespace platform
