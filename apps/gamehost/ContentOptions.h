#pragma once
// The options that say where `run` and `exec` find the game's content and data, and the
// checks of those folders made before the host boots, so that a wrong folder gets one line
// that says what was expected instead of a failed boot.
#include <CLI/CLI.hpp>

#include <string>

#include "HostSession.h"

namespace gamehost {

void addContentOptions(CLI::App* command, SessionOptions& options);

// What is wrong with the --package or --simulate folder of `options`, or "" when it looks
// right. `needsMain`: the main chunk must be there (run; exec does not load it).
std::string contentFolderProblem(const SessionOptions& options, bool needsMain);

}  // namespace gamehost
