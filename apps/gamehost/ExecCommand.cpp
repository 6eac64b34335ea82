// gamehost exec: the options of a script run (ExecScript runs it).
#include <iostream>
#include <memory>

#include "Commands.h"
#include "ContentOptions.h"
#include "ExecScript.h"

namespace gamehost {

Command execCommand(CLI::App& app) {
    struct Options {
        SessionOptions session;
        std::string file;
        long frames = 600;
        double seconds = 0;
    };
    // Shared with the action below, because the parser stores into these fields after this
    // function has returned.
    auto options = std::make_shared<Options>();
    auto* cli = app.add_subcommand("exec", "run a Lua file in a started host, stepping its function every frame");
    cli->add_option("file", options->file, "the Lua file")->type_name("FILE")->required();
    addContentOptions(cli, options->session);
    auto* frames = cli->add_option("--frames", options->frames,
                                   "give up after N frames (default 600, none with --timeout alone)")
                       ->type_name("N");
    auto* timeout = cli->add_option("--timeout", options->seconds, "give up after SECONDS of wall-clock time")
                        ->type_name("SECONDS")
                        ->check(CLI::PositiveNumber);
    cli->add_flag("--realtime", options->session.realtime,
                  "pace frames on the wall clock (30 a second), so that game time is real time");

    // The two option pointers are captured to ask whether the user gave each option; the stored
    // values alone cannot tell a typed 600 from the default.
    return {cli, [options, frames, timeout] {
                // Works on a copy, so the demo default below does not alter the parsed options.
                SessionOptions session = options->session;
                if (session.simulateDir.empty() && session.packageDir.empty()) session.simulateDir = demoDirectory();
                // False because exec does not load the main chunk, so a folder without one is
                // acceptable here.
                if (auto problem = contentFolderProblem(session, false); !problem.empty()) {
                    std::cerr << "gamehost exec: " << problem << "\n";
                    return 1;
                }
                ExecLimits limits;
                // No option gives 600 frames; --timeout 5 alone gives 5 seconds and no frame
                // limit; with both, whichever is reached first ends the run.
                if (frames->count() > 0 || timeout->count() == 0) limits.frames = options->frames;
                if (timeout->count() > 0) limits.seconds = options->seconds;
                return execScript(options->file, session, limits);
            }};
}

}  // namespace gamehost
