// gamehost: run the game, run a script in the host, list the script API, pack content or
// start a new game.
#include <CLI/CLI.hpp>

#include <iostream>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"

#ifndef GAMEHOST_VERSION
#define GAMEHOST_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    CLI::App app{"gamehost: the native host of a Lua-scripted game"};
    app.set_version_flag("--version", "gamehost " GAMEHOST_VERSION);
    // Exactly one subcommand is required, so at most one entry of `commands` matches after
    // parsing.
    app.require_subcommand(1);
    // Unknown arguments are let through the parser here and in each subcommand, so that
    // unknownArgument can report them below.
    app.allow_extras();
    std::vector<gamehost::Command> commands = {
        gamehost::runCommand(app),  gamehost::execCommand(app), gamehost::apiCommand(app),
        gamehost::packCommand(app), gamehost::newCommand(app), gamehost::keygenCommand(app),
    };
    for (auto& command : commands) command.cli->allow_extras();

    if (auto problem = gamehost::unknownCommand(app, argc, argv); !problem.empty()) {
        std::cerr << problem << "\nRun with --help for more information.\n";
        return static_cast<int>(CLI::ExitCodes::ExtrasError);
    }
    // The macro returns from main by itself for --help, --version and parse errors.
    CLI11_PARSE(app, argc, argv);
    for (auto& command : commands) {
        // A CLI::App converts to true only when it was given on the command line.
        if (!*command.cli) continue;
        // Leftover arguments are held per level, so both the top level and the chosen subcommand
        // are checked before anything runs.
        for (const CLI::App* level : {static_cast<const CLI::App*>(&app), static_cast<const CLI::App*>(command.cli)}) {
            if (auto problem = gamehost::unknownArgument(*level); !problem.empty()) {
                std::cerr << problem << "\nRun with --help for more information.\n";
                return static_cast<int>(CLI::ExitCodes::ExtrasError);
            }
        }
        return command.run();
    }
    return 0;
}
