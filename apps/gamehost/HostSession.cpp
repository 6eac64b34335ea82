#include "HostSession.h"
#include "StartupUpdate.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "content/config/Assets.h"
#include "content/config/Json.h"
#include "content/config/LauncherParam.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputReplayPlayer.h"
#include "engine/log/Console.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "engine/web/WebRequests.h"
#include "host/boot/Composition.h"
#include "host/boot/ContentHooks.h"
#include "host/boot/LauncherHooks.h"
#include "host/boot/Launcher.h"
#include "resource/simulation/SimulatedContent.h"
#include "resource/simulation/SimulationMode.h"
#include "bridge/ScriptErrors.h"
#include "script/startup/LuaHelper.h"
#include "bridge/vm/Lua.h"

#ifndef GAMEHOST_DEMO_DIR
#define GAMEHOST_DEMO_DIR "samples/demo"
#endif
#ifndef GAMEHOST_DEMO_PACKAGE
#define GAMEHOST_DEMO_PACKAGE "build/samples/demo/package"
#endif

namespace gamehost {
namespace {

namespace fs = std::filesystem;

volatile std::sig_atomic_t quitSignal = 0;
volatile std::sig_atomic_t pauseSignal = 0;   // 1: pause requested
volatile std::sig_atomic_t resumeSignal = 0;  // 1: resume requested

void onInterrupt(int) { quitSignal = 1; }
void onStop(int) { pauseSignal = 1; }
void onContinue(int) { resumeSignal = 1; }

engine::LogSeverity parseLevel(const std::string& level) {
    if (level == "info") return engine::LogSeverity::Info;
    if (level == "error") return engine::LogSeverity::Error;
    if (level == "exception") return engine::LogSeverity::Exception;
    return engine::LogSeverity::Warning;
}

// The channel folder of a package without launcher parameters: the one folder under
// Bundles/ that holds a package description ("" when it lies in Bundles/ itself); none
// when that is not clear.
std::optional<std::string> soleChannel(const fs::path& package) {
    std::error_code ec;
    const fs::path bundles = package / "Bundles";
    std::optional<std::string> found;
    int channels = 0;
    for (const auto& entry : fs::directory_iterator(bundles, ec)) {
        if (!entry.is_directory(ec) || !fs::exists(entry.path() / "packageassets.json", ec)) continue;
        found = entry.path().filename().string();
        ++channels;
    }
    if (channels == 0 && fs::exists(bundles / "packageassets.json", ec)) return std::string();
    return channels == 1 ? found : std::nullopt;
}

// An application is built with the launcher parameters of the content it ships. A package
// that carries none (Resources/LauncherParam.json) gets them made for its channel, in the
// data directory, unless the default channel fits it anyway.
std::string applicationDataPath(const std::string& package, const std::string& data) {
    std::error_code ec;
    if (fs::exists(fs::path(package) / "Resources" / "LauncherParam.json", ec)) return package;
    auto channel = soleChannel(package);
    if (!channel || *channel == content::LauncherParam().channel) return package;
    const fs::path made = fs::path(data) / "application";
    fs::create_directories(made / "Resources", ec);
    content::LauncherParam param;
    param.channel = *channel;
    std::ofstream(made / "Resources" / "LauncherParam.json", std::ios::trunc) << content::json::toJson(param);
    return made.string();
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/gamehost";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/gamehost";
    return ".gamehost";
}

}  // namespace

std::string demoDirectory() { return GAMEHOST_DEMO_DIR; }
std::string demoPackageDirectory() { return GAMEHOST_DEMO_PACKAGE; }

HostSession::HostSession(SessionOptions options) : options_(std::move(options)) {}

HostSession::~HostSession() { shutDown(); }

void HostSession::prepareDevice() {
    using engine::Application;
    engine::Console::keepLinesInOrder();
    engine::Log::setStderrThreshold(parseLevel(options_.logLevel));
    bridge::ScriptErrors::setStopOnError(options_.stopOnError);
    std::string data = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    std::error_code ec;
    fs::create_directories(data, ec);
    Application::setPersistentDataPath(data);
    Application::setTemporaryCachePath((fs::path(data) / "cache").string());
    fs::create_directories(Application::temporaryCachePath(), ec);
    if (!options_.packageDir.empty()) {
        // The package directory stands for the application: its content under Bundles/,
        // its launcher parameters (the channel) under Resources/.
        Application::setStreamingAssetsPath(options_.packageDir);
        Application::setDataPath(applicationDataPath(options_.packageDir, data));
    }
    Application::setPlaying(true);

    if (!options_.simulateDir.empty()) {
        // No catalogue and no content update: addresses are files under the root.
        resource::SimulationMode::start(options_.simulateDir);
        content::Assets::setHotUpdate(false);
        Application::setDataPath((fs::path(options_.simulateDir) / "Assets").string());
        script::LuaHelper::setAssetLoader([](const std::string& address) { return resource::SimulatedContent::read(address); });
        // Messages and tracebacks name the file below DIR, which a person can open.
        script::LuaHelper::setSourceLocator([](const std::string& address) { return resource::SimulatedContent::sourceOf(address); });
    }
    host::Launcher::loadMainChunk = options_.loadMain;
    host::composeHost();
    host::composeContent(host::LauncherHooks::current());

    if (options_.realtime) engine::Time::setSource(std::make_shared<engine::SteadyTimeSource>());
    else engine::Time::setSource(std::make_shared<engine::ManualTimeSource>());

    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::signal(SIGTSTP, onStop);
    std::signal(SIGCONT, onContinue);
}

int HostSession::run(const FrameObserver& observer) {
    using engine::Application;
    prepareDevice();
    if (!options_.inputFile.empty()) {
        auto replay = engine::loadInputReplay(options_.inputFile);
        if (!replay.ok()) {
            bootError_ = replay.error;
            return 1;
        }
        engine::InputReplayPlayer::install(std::move(*replay.replay));
    }
    engine::Scene start = engine::SceneManager::createScene("Start", "Assets/Scenes/Start.scene");
    engine::SceneManager::setActiveScene(start);
    auto launcherObject = engine::GameObject::create("Launcher");
    auto launcher = launcherObject->addComponent<host::Launcher>();

    auto manual = std::dynamic_pointer_cast<engine::ManualTimeSource>(engine::Time::source());
    auto frameStart = std::chrono::steady_clock::now();
    int status = 0;
    bool vmStarted = false;
    StartupUpdate update({options_.assumeYes, options_.storeAddress});
    bool gameStarted = false;
    for (long frame = 1; engine::Player::isRunning(); ++frame) {
        if (options_.frames && frame > *options_.frames) {
            endedByFrameLimit_ = true;
            break;
        }
        if (gameStarted) ++gameFrames_;
        double step = 1.0 / (Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 30);
        if (manual && frame > 1) manual->advance(step);
        if (pauseSignal) {
            pauseSignal = 0;
            engine::Player::applicationPause(true);
            // The shell stopped us; the default action suspends the process until SIGCONT.
            std::signal(SIGTSTP, SIG_DFL);
            std::raise(SIGTSTP);
            std::signal(SIGTSTP, onStop);
        }
        if (resumeSignal) {
            resumeSignal = 0;
            if (engine::Player::isPaused()) engine::Player::applicationPause(false);
        }
        if (quitSignal) Application::quit(0);

        engine::Player::runFrame();

        if (bridge::ScriptErrors::stopRequested()) {
            stoppedAtScriptError_ = true;
            status = bridge::ScriptErrors::kStopStatus;
            break;
        }
        if (launcher->bootState() == host::Launcher::BootState::Failed) {
            bootError_ = launcher->bootError();
            status = 1;
            break;
        }
        if (script::Lua::luaState) vmStarted = true;
        // The game runs from the frame after the one that ran its main chunk.
        gameStarted = vmStarted && script::Lua::luaState && script::Lua::luaState->started() &&
                      launcher->bootState() == host::Launcher::BootState::Done;
        // The boot leaves the VM to the start-up content update, which hands over when done.
        if (!vmStarted && launcher->bootState() == host::Launcher::BootState::Done && content::Assets::hotUpdate())
            update.begin(launcher);
        if (!update.error().empty()) {
            bootError_ = update.error();
            status = 1;
            break;
        }
        if (!options_.realtime && update.wantsPacing())
            std::this_thread::sleep_for(std::chrono::duration<double>(step));
        if (observer && !observer(frame)) break;
        // Unpaced, the boot's reads of package files would take as many frames as the
        // transfer thread happens to need: wait for them between frames instead, so that a
        // run boots in the same number of frames on every machine.
        if (!options_.realtime && launcher->bootState() == host::Launcher::BootState::Running)
            engine::WebRequests::awaitInFlight(std::chrono::seconds(10));
        if (options_.realtime) {
            frameStart += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(step));
            std::this_thread::sleep_until(frameStart);
        }
    }
    if (status == 0 && Application::quitRequested()) status = Application::exitCode();
    if (endedByFrameLimit_ && update.inProgress()) {
        // Not a success: the game never ran, and the update is only part done.
        bootError_ = "the content update had not ended after " + std::to_string(*options_.frames) + " frames (--frames)";
        status = kExitStoppedMidUpdate;
    }
    shutDown();
    bridge::ScriptErrors::reportAtQuit();
    if (stoppedAtScriptError_) std::cerr << "gamehost: stopped at the first script error (--stop-on-error)\n";
    return status;
}

void HostSession::shutDown() {
    // Quit reaches the scripts ("shutDown") before the Launcher is destroyed with the VM.
    if (engine::Player::isRunning()) engine::Player::quit();
}

}  // namespace gamehost
