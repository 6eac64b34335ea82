#include "HostSession.h"
#include "FramePacer.h"
#include "StartupUpdate.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "compile/lua/LuaChunkCompiler.h"
#include "content/config/Assets.h"
#include "content/config/Json.h"
#include "content/config/LauncherParam.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/audio/DeviceOutput.h"
#include "engine/audio/WavFileOutput.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputReplayPlayer.h"
#include "engine/log/Console.h"
#include "engine/log/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "host/boot/Composition.h"
#include "host/boot/ContentHooks.h"
#include "host/boot/LauncherHooks.h"
#include "host/boot/Launcher.h"
#include "platform/backend/ServicesFile.h"
#include "input/camera/LauncherCameras.h"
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

// The demo brings its own services (a scenario for its rewarded video, remote values)
// unless the data directory or the command line names others.
std::string servicesFileOf(const SessionOptions& options, const std::string& data) {
    if (!options.servicesFile.empty()) return options.servicesFile;
    std::error_code ec;
    if (fs::exists(fs::path(data) / "services.json", ec)) return {};
    const bool demo = options.packageDir == GAMEHOST_DEMO_PACKAGE || options.simulateDir == GAMEHOST_DEMO_DIR;
    const fs::path shipped = fs::path(GAMEHOST_DEMO_DIR) / "services" / "services.json";
    return demo && fs::exists(shipped, ec) ? shipped.string() : std::string();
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
        resource::SimulationMode::start(options_.simulateDir, std::make_shared<pack::LuaScripts>());
        content::Assets::setHotUpdate(false);
        Application::setDataPath((fs::path(options_.simulateDir) / "Assets").string());
        script::LuaHelper::setAssetLoader([](const std::string& address) { return resource::SimulatedContent::read(address); });
        // Messages and tracebacks name the file below DIR, which a person can open.
        script::LuaHelper::setSourceLocator([](const std::string& address) { return resource::SimulatedContent::sourceOf(address); });
    }
    platform::ServicesFile::install(servicesFileOf(options_, data), data);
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
    prepareDevice();
    if (!installReplay() || !installAudio()) return 1;
    auto launcher = startLauncher();
    FramePacer pacer(options_.realtime);
    StartupUpdate update({options_.assumeYes, options_.storeAddress});
    int status = 0;
    for (long frame = 1; engine::Player::isRunning(); ++frame) {
        if (options_.frames && frame > *options_.frames) {
            endedByFrameLimit_ = true;
            break;
        }
        if (gameStarted_) ++gameFrames_;
        pacer.beginFrame(frame);
        applySignals();
        engine::Player::runFrame();
        if (auto end = followBoot(launcher, update)) {
            status = *end;
            break;
        }
        if (update.wantsPacing()) pacer.sleepOneStep();
        if (observer && !observer(frame)) break;
        pacer.endFrame(launcher->bootState() == host::Launcher::BootState::Running);
    }
    return endRun(status, update);
}

bool HostSession::installReplay() {
    if (options_.inputFile.empty()) return true;
    auto replay = engine::loadInputReplay(options_.inputFile);
    if (!replay.ok()) {
        bootError_ = replay.error;
        return false;
    }
    engine::InputReplayPlayer::install(std::move(*replay.replay));
    return true;
}

bool HostSession::installAudio() {
    std::string error;
    if (!options_.audioOutFile.empty()) {
        auto file = engine::WavFileOutput::create(options_.audioOutFile, error);
        if (!file) {
            bootError_ = "--audio-out: cannot write " + error;
            return false;
        }
        engine::Audio::setOutput(std::move(file));
    } else if (options_.audioDevice) {
        // No device is not a reason to stop the game: it plays silent.
        if (auto device = engine::DeviceOutput::open(error)) engine::Audio::setOutput(std::move(device));
        else engine::Log::warning("--audio: no sound device (" + error + "); the game plays silent");
    }
    return true;
}

std::shared_ptr<host::Launcher> HostSession::startLauncher() {
    engine::Scene start = engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene");
    engine::Scenes::setActiveScene(start);
    auto object = engine::GameObject::create("Launcher");
    input::addLauncherCameras(*object);
    return object->addComponent<host::Launcher>();
}

void HostSession::applySignals() {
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
    if (quitSignal) engine::Application::quit(0);
}

std::optional<int> HostSession::followBoot(const std::shared_ptr<host::Launcher>& launcher, StartupUpdate& update) {
    using BootState = host::Launcher::BootState;
    if (bridge::ScriptErrors::stopRequested()) {
        stoppedAtScriptError_ = true;
        return bridge::ScriptErrors::kStopStatus;
    }
    if (launcher->bootState() == BootState::Failed) {
        bootError_ = launcher->bootError();
        return 1;
    }
    if (script::Lua::luaState) vmStarted_ = true;
    // The game runs from the frame after the one that ran its main chunk.
    gameStarted_ = vmStarted_ && script::Lua::luaState && script::Lua::luaState->started() &&
                   launcher->bootState() == BootState::Done;
    // The boot leaves the VM to the start-up content update, which hands over when done.
    if (!vmStarted_ && launcher->bootState() == BootState::Done && content::Assets::hotUpdate()) update.begin(launcher);
    if (!update.error().empty()) {
        bootError_ = update.error();
        return 1;
    }
    return std::nullopt;
}

int HostSession::endRun(int status, const StartupUpdate& update) {
    if (status == 0 && engine::Application::quitRequested()) status = engine::Application::exitCode();
    if (endedByFrameLimit_ && update.inProgress()) {
        // Not a success: the game never ran, and the update is only part done.
        bootError_ = "the content update had not ended after " + std::to_string(*options_.frames) + " frames (--frames)";
        status = kExitStoppedMidUpdate;
    }
    shutDown();
    // The sound file is complete once the run is over.
    engine::Audio::takeOutput();
    bridge::ScriptErrors::reportAtQuit();
    if (stoppedAtScriptError_) std::cerr << "gamehost: stopped at the first script error (--stop-on-error)\n";
    return status;
}

void HostSession::shutDown() {
    // Quit reaches the scripts ("shutDown") before the Launcher is destroyed with the VM.
    if (engine::Player::isRunning()) engine::Player::quit();
}

}  // namespace gamehost
