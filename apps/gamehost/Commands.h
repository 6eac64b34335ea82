#pragma once
// The CLI's sub-commands. Each adds its options to the application and returns the action
// that reads them once the command line is parsed.
#include <CLI/CLI.hpp>

#include <functional>

namespace gamehost {

struct Command {
    CLI::App* cli;
    std::function<int()> run;  // returns the exit status
};

Command runCommand(CLI::App& app);
Command execCommand(CLI::App& app);
Command apiCommand(CLI::App& app);
Command packCommand(CLI::App& app);
Command newCommand(CLI::App& app);
Command keygenCommand(CLI::App& app);

}  // namespace gamehost
