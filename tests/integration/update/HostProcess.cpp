/*
 * Launches the game binary in a forked child and turns its end into a HostRun. The child redirects
 * its streams, moves into the working directory and applies any size cap before it executes the
 * binary. Meanwhile the parent polls until the child exits or a deadline passes, then reads the
 * captured output back. The capture files are truncated by each launch, so launches whose working
 * directories share a parent must not overlap.
 */
#include "HostProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

std::string gamehostBinary() { return GAMEHOST_BINARY; }

namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

HostRun runHost(const HostLaunch& launch) {
    fs::create_directories(launch.workingDirectory);
    // Beside the working directory, so the captures don't mix with files the game writes there.
    const fs::path outPath = launch.workingDirectory.parent_path() / "host.out";
    const fs::path errPath = launch.workingDirectory.parent_path() / "host.err";
    std::vector<std::string> argv{gamehostBinary()};
    argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> args;
    // These pointers borrow from argv, which must stay unchanged until execv.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const std::string home = launch.workingDirectory.string();

    auto started = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // Setup failures surface as ordinary exit codes: 126 here, 127 when execv fails.
        if (::chdir(home.c_str()) != 0) ::_exit(126);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        ::setenv("TMPDIR", home.c_str(), 1);
        if (launch.fileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
            rlimit limit{static_cast<rlim_t>(*launch.fileSizeLimit), static_cast<rlim_t>(*launch.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }

    HostRun run;
    // killAfter replaces the timeout: with 200 ms set, the 120 s default plays no part.
    auto deadline = started + (launch.killAfter ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(*launch.killAfter)
                                                : std::chrono::duration_cast<std::chrono::steady_clock::duration>(launch.timeout));
    int status = 0;
    while (true) {
        // Checked before the deadline, so a child that has already exited keeps its own status.
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // A child ended by a signal of its own keeps -1 with killed false.
    if (!run.killed && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}
