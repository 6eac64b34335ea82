#pragma once
// Simulation mode: content addresses are plain file paths under one root directory and no
// catalogue is read. This is how a game runs while it is developed, before it is packed.
// A compiled script address ("x.bytes") that has no file falls back to its source form
// ("x.lua") beside it. The root is the content system's (Assets::simulationRoot); the
// chunk reader reads scripts through here, every other load goes through the content
// requests (SimulationMode).
#include <optional>
#include <string>

namespace resource {

class SimulatedContent {
public:
    static void setRoot(std::string directory);
    static const std::string& root();

    // The file for an address, if it exists below the root. Addresses that would leave the
    // root ("../x", absolute paths, links to outside) give none.
    static std::optional<std::string> pathOf(const std::string& address);
    static std::optional<std::string> read(const std::string& address);
    // The file `read` reads for an address, relative to the root ("x.lua" for an address
    // "x.bytes" that falls back to its source): the path a person opens from the game
    // directory. None when there is no such file.
    static std::optional<std::string> sourceOf(const std::string& address);
};

}  // namespace resource
