// gamehost run: boots the game as the Launcher does and runs its frames.
#include <iostream>
#include <memory>

#include "Commands.h"
#include "ContentOptions.h"
#include "HostSession.h"

namespace gamehost {

// Binds the command line to a shared options object; the returned callback turns it into a
// SessionOptions, runs one HostSession and explains on stderr why a run ended early.
Command runCommand(CLI::App& app) {
    struct Options {
        SessionOptions session;
        // Kept apart from the session's optional limit: 0 here stands for no limit.
        long frames = 0;
    };
    auto options = std::make_shared<Options>();
    auto* cli = app.add_subcommand("run", "boot the game as the Launcher does (the packed demo when no package is given)");
    addContentOptions(cli, options->session);
    cli->add_option("--frames", options->frames,
                    "stop after N frames; the boot's and the update screen's frames count too")
        ->type_name("N");
    cli->add_flag("--realtime", options->session.realtime, "pace frames on the wall clock");
    cli->add_flag("--audio", options->session.audioDevice, "play the sound on the sound device (SDL2)");

    return {cli, [options] {
                // A copy, so the defaults filled in below do not alter the parsed options.
                SessionOptions session = options->session;
                if (session.simulateDir.empty() && session.packageDir.empty())
                    session.packageDir = demoPackageDirectory();
                // Comes after the demo package is filled in, so the check sees the folders the
                // session will really use.
                if (auto problem = contentFolderProblem(session, true); !problem.empty()) {
                    std::cerr << "gamehost run: " << problem << "\n";
                    return 1;
                }
                // Zero or a negative N leaves the optional empty, and the run then has no frame
                // limit.
                if (options->frames > 0) session.frames = options->frames;
                // What the device plays keeps time with the wall clock.
                if (session.audioDevice) session.realtime = true;
                HostSession host(session);
                int status = host.run();
                // A boot error takes precedence over the hint about the frame limit. That hint
                // appears only when no game frame ran: a limit reached during play is a normal end
                // and prints nothing.
                if (!host.bootError().empty()) {
                    std::cerr << "gamehost: the game did not start: " << host.bootError() << "\n";
                } else if (host.endedByFrameLimit() && host.gameFrames() == 0) {
                    std::cerr << "gamehost run: --frames " << options->frames
                              << " ended the run before the game's first frame (the boot and the update screen "
                                 "count): give a larger N\n";
                }
                return status;
            }};
}

}  // namespace gamehost
