/*
 * Holds the facts about the application and its screen in two plain structs, each in its own Owned
 * slot. The parts functions create the structs, and the static accessors reach them through app()
 * or screen(), so callers everywhere share one set of values. Setters store what they are given
 * without checking it or telling anyone, so a reader sees a change the next time it asks.
 */
#include "engine/app/Application.h"

#include "engine/EngineParts.h"

namespace engine {
namespace {

// These defaults hold until a setter replaces them: a Linux player that is already playing and
// reaches the network over a local connection.
struct AppState {
    std::string streamingAssetsPath = "StreamingAssets";
    std::string persistentDataPath = "PersistentData";
    std::string temporaryCachePath = "TemporaryCache";
    std::string dataPath = "Assets";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string version = "1.0.0";
    std::string identifier = "com.gamehost.demo";
    bool playing = true;
    bool quitRequested = false;
    int exitCode = 0;
    int targetFrameRate = -1;
    int sleepTimeout = SleepTimeoutSystemSetting;
    ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string lastOpenedURL;
};

// constinit makes the slot constant-initialized, so it is ready before dynamic initializers in
// other source files run, whatever their order. The AppState itself comes later, from create().
constinit Owned<AppState> ownedApp{"the application facts", "engine::EngineRuntime"};
AppState& app() { return ownedApp.current(); }

// Kept apart from AppState, in its own slot, so the screen can be created as a separate part.
struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 160;
    bool fullScreen = true;
};

constinit Owned<ScreenState> ownedScreen{"the screen", "engine::EngineRuntime"};
ScreenState& screen() { return ownedScreen.current(); }

}  // namespace

OwnedPart parts::application() { return ownedApp.create(); }
OwnedPart parts::screen() { return ownedScreen.create(); }

// The string getters return references into the shared state, not copies. A later setter changes
// what a held reference reads, and the reference must not outlive the state, so copy the string to
// keep a value.
const std::string& Application::streamingAssetsPath() { return app().streamingAssetsPath; }
void Application::setStreamingAssetsPath(std::string path) { app().streamingAssetsPath = std::move(path); }
const std::string& Application::persistentDataPath() { return app().persistentDataPath; }
void Application::setPersistentDataPath(std::string path) { app().persistentDataPath = std::move(path); }
const std::string& Application::temporaryCachePath() { return app().temporaryCachePath; }
void Application::setTemporaryCachePath(std::string path) { app().temporaryCachePath = std::move(path); }
const std::string& Application::dataPath() { return app().dataPath; }
void Application::setDataPath(std::string path) { app().dataPath = std::move(path); }

RuntimePlatform Application::platform() { return app().platform; }
void Application::setPlatform(RuntimePlatform platform) { app().platform = platform; }

// The switch has no default, so a compiler can warn when a new enumerator lacks a name. The return
// after it covers a value cast from an integer outside the enum. The names are string literals, so
// callers must not free them.
const char* Application::platformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::LinuxEditor: return "LinuxEditor";
        case RuntimePlatform::OSXEditor: return "OSXEditor";
    }
    return "Unknown";
}

// Tests the stored platform, so setPlatform() changes the answer at once. LinuxPlayer is neither
// an editor nor mobile: both this and isMobilePlatform() return false for it.
bool Application::isEditor() {
    auto p = app().platform;
    return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::OSXEditor;
}

bool Application::isMobilePlatform() {
    auto p = app().platform;
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

const std::string& Application::version() { return app().version; }
void Application::setVersion(std::string version) { app().version = std::move(version); }
const std::string& Application::identifier() { return app().identifier; }
void Application::setIdentifier(std::string identifier) { app().identifier = std::move(identifier); }

bool Application::isPlaying() { return app().playing; }
void Application::setPlaying(bool playing) { app().playing = playing; }

// Only records the request and returns, so code after the call still runs. A repeated call keeps
// the request and replaces the code: quit(0) followed by quit(3) leaves 3.
void Application::quit(int exitCode) {
    app().quitRequested = true;
    app().exitCode = exitCode;
}
bool Application::quitRequested() { return app().quitRequested; }
int Application::exitCode() { return app().exitCode; }

int Application::targetFrameRate() { return app().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { app().targetFrameRate = fps; }
int Application::sleepTimeout() { return app().sleepTimeout; }
void Application::setSleepTimeout(int timeout) { app().sleepTimeout = timeout; }

ThreadPriority Application::backgroundLoadingPriority() { return app().backgroundLoadingPriority; }
void Application::setBackgroundLoadingPriority(ThreadPriority priority) { app().backgroundLoadingPriority = priority; }

NetworkReachability Application::internetReachability() { return app().reachability; }
void Application::setInternetReachability(NetworkReachability reachability) { app().reachability = reachability; }

// Keeps just the latest URL; each call overwrites the one before.
void Application::openURL(const std::string& url) { app().lastOpenedURL = url; }
const std::string& Application::lastOpenedURL() { return app().lastOpenedURL; }

int Screen::width() { return screen().width; }
int Screen::height() { return screen().height; }
float Screen::dpi() { return screen().dpi; }
// Leaves the density and the full-screen flag as they were.
void Screen::setSize(int width, int height) {
    screen().width = width;
    screen().height = height;
}
void Screen::setDpi(float dpi) { screen().dpi = dpi; }
// setResolution(1920, 1080, false) stores the size through setSize() and then clears the
// full-screen flag; the density stays at its previous value.
void Screen::setResolution(int width, int height, bool fullscreen) {
    setSize(width, height);
    screen().fullScreen = fullscreen;
}
bool Screen::fullScreen() { return screen().fullScreen; }
}  // namespace engine
