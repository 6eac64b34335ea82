#pragma once
// Application facts: locations, platform, play state, quit request, frame rate, screen
// sleep and network reachability. Everything is settable so tests and the CLI can shape
// the device the host believes it runs on.
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsEditor, LinuxEditor, OSXEditor };

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// Priority of background loading threads: high shortens loads, low keeps frames smooth.
enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

// Screen sleep timeout values, as the engine defines them.
constexpr int SleepTimeoutNeverSleep = -1;
constexpr int SleepTimeoutSystemSetting = -2;

class Application {
public:
    // Read-only content shipped inside the application package.
    static const std::string& streamingAssetsPath();
    static void setStreamingAssetsPath(std::string path);
    // Writable storage that survives restarts (saves, downloaded content).
    static const std::string& persistentDataPath();
    static void setPersistentDataPath(std::string path);
    static const std::string& temporaryCachePath();
    static void setTemporaryCachePath(std::string path);
    // The application's own data folder (the editor's project "Assets" folder).
    static const std::string& dataPath();
    static void setDataPath(std::string path);

    static RuntimePlatform platform();
    static void setPlatform(RuntimePlatform platform);
    static const char* platformName(RuntimePlatform platform);
    static bool isEditor();
    static bool isMobilePlatform();

    static const std::string& version();
    static void setVersion(std::string version);
    static const std::string& identifier();
    static void setIdentifier(std::string identifier);

    static bool isPlaying();
    static void setPlaying(bool playing);

    // A quit request is honoured by the player loop at the end of the frame.
    static void quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();

    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static int sleepTimeout();
    static void setSleepTimeout(int timeout);

    static ThreadPriority backgroundLoadingPriority();
    static void setBackgroundLoadingPriority(ThreadPriority priority);

    static NetworkReachability internetReachability();
    static void setInternetReachability(NetworkReachability reachability);

    // URLs opened in the system browser are recorded (headless: nothing opens).
    static void openURL(const std::string& url);
    static const std::string& lastOpenedURL();
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void setSize(int width, int height);
    static void setDpi(float dpi);
    // Sets the back-buffer resolution, as a device would after a quality change.
    static void setResolution(int width, int height, bool fullscreen);
    static bool fullScreen();
};

}  // namespace engine
