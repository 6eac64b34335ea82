#pragma once
// Runs the gamehost binary as a child process, the way a player's device would start the
// game: its own working directory and home, output captured to files, an optional kill at
// a given moment (SIGKILL: no clean-up of any kind) and an optional cap on file sizes.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct HostRun {
    int exitCode = -1;   // -1 when killed
    bool killed = false;
    std::string out;     // stdout
    std::string err;     // stderr
    std::chrono::milliseconds elapsed{0};
};

struct HostLaunch {
    std::vector<std::string> arguments;         // after the binary
    std::filesystem::path workingDirectory;     // also HOME, XDG_DATA_HOME and TMPDIR
    std::optional<std::chrono::milliseconds> killAfter;
    std::optional<long> fileSizeLimit;          // bytes: writes beyond it fail (EFBIG)
    std::chrono::seconds timeout{120};          // killed and reported as such after this
};

HostRun runHost(const HostLaunch& launch);

// The built gamehost binary.
std::string gamehostBinary();
