#pragma once
// What the CLI says about a command line it cannot take: an unknown command or option is
// named, with the nearest known one as a suggestion.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace gamehost {

// The candidate closest to `word` by edit distance ("" when there are none).
std::string nearest(const std::string& word, const std::vector<std::string>& candidates);

// The message for the first argument of `command` that it does not know (its extras), or
// "" when there is none.
std::string unknownArgument(const CLI::App& command);

// The message for a first argument that names no command of `app`, or "".
std::string unknownCommand(const CLI::App& app, int argc, char** argv);

}  // namespace gamehost
