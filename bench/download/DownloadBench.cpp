// Side by side in one run:
//  - the MD5 of a 200 MB file: Utility::computeHash and the downloader's off-the-frame hash
//    job, against the md5sum program;
//  - 200 files of 1 MB from a local nginx: the downloader (three at a time, each file
//    verified by size and MD5, frames run back to back), against one curl process fetching
//    the same files one after the other over one connection, and curl with three at a time;
//    the engine's bare web requests (three at a time, no verification) show what the
//    downloader adds to its transport.
// The program prints the speed ratios at the end (above 1: ours is faster).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/config/Assets.h"
#include "content/config/Utility.h"
#include "content/download/DownloadContent.h"
#include "content/download/Downloader.h"
#include "content/download/FileHashJob.h"
#include "engine/app/Application.h"
#include "engine/testing/Reset.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "support/NginxServer.h"
#include "support/RatioReporter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t kHashFileBytes = 200u << 20;
constexpr int kFiles = 200;
constexpr size_t kFileBytes = 1u << 20;

const fs::path& scratch() {
    static const fs::path directory = [] {
        fs::path path = fs::temp_directory_path() / ("bench-download-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return directory;
}

// Where the fetched files go: memory when the system has a tmpfs, so that the disk's
// write-back does not decide the figures (it would for all three contenders alike).
const fs::path& targets() {
    static const fs::path directory = [] {
        std::error_code ec;
        fs::path path = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") / ("bench-download-" + std::to_string(::getpid()))
                                                          : scratch() / "targets";
        fs::create_directories(path);
        return path;
    }();
    return directory;
}

std::string randomBytes(size_t count, uint32_t seed) {
    std::mt19937_64 random(seed);
    std::string bytes(count, '\0');
    for (size_t i = 0; i + 8 <= count; i += 8) {
        const uint64_t value = random();
        std::memcpy(bytes.data() + i, &value, 8);
    }
    return bytes;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const std::string& hashFile() {
    static const std::string path = [] {
        const fs::path file = scratch() / "hash-200mb.bin";
        writeFile(file, randomBytes(kHashFileBytes, 7));
        return file.string();
    }();
    return path;
}

// Runs a program to its end; its standard output is returned in `out` when asked for.
bool run(const std::vector<std::string>& arguments, std::string* out = nullptr) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    if (spawned != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out) *out = std::move(output);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ComputeHash(benchmark::State& state) {
    const std::string& file = hashFile();
    for (auto _ : state) benchmark::DoNotOptimize(content::Utility::computeHash(file));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kHashFileBytes));
}

void BM_HashJobOffTheFrame(benchmark::State& state) {
    const std::string& file = hashFile();
    const std::string expected = content::Utility::computeHash(file);
    for (auto _ : state) {
        content::FileHashJob job(file);
        job.wait();
        if (job.hash() != expected) state.SkipWithError("the hash job disagrees with computeHash");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kHashFileBytes));
}

void BM_Md5sumBaseline(benchmark::State& state) {
    const std::string& file = hashFile();
    const std::string expected = content::Utility::computeHash(file);
    for (auto _ : state) {
        std::string out;
        if (!run({"md5sum", file}, &out) || out.substr(0, 32) != expected) state.SkipWithError("md5sum failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kHashFileBytes));
}

// The local content server with 200 files of 1 MB, made once.
struct Server {
    NginxServer nginx;
    std::vector<std::string> files;
    std::vector<std::string> hashes;
    Server() {
        for (int i = 0; i < kFiles; ++i) {
            files.push_back("Bundles/file_" + std::to_string(i) + ".bundle");
            const std::string bytes = randomBytes(kFileBytes, static_cast<uint32_t>(100 + i));
            nginx.writeFile("content/" + files.back(), bytes);
            hashes.push_back(content::Utility::computeHash(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
        }
    }
    std::string url(size_t i) const { return nginx.url("/content/" + files[i]); }
};

Server& server() {
    static Server instance;
    return instance;
}

void BM_DownloaderFetch(benchmark::State& state) {
    Server& s = server();
    if (!s.nginx.running()) {
        state.SkipWithError(s.nginx.failure().c_str());
        return;
    }
    auto clock = std::make_shared<engine::ManualTimeSource>();
    const fs::path data = targets() / "downloader";
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::resetForTests();
        engine::Time::setSource(clock);
        fs::remove_all(data);
        engine::Application::setPersistentDataPath(data.string());
        engine::Application::setTemporaryCachePath((data / "cache").string());
        content::Assets::reset();
        content::Assets::setChannel("bench");
        content::Assets::setDownloadURL(s.nginx.url("/content"));
        content::Downloader::enable();
        state.ResumeTiming();

        std::vector<std::shared_ptr<content::DownloadRequest>> requests;
        for (int i = 0; i < kFiles; ++i) {
            auto item = content::DownloadContent::getContentOfFile(s.files[i], s.hashes[i], kFileBytes);
            requests.push_back(content::Downloader::downloadAsync(item));
        }
        std::atomic<int> done{0};
        for (auto& request : requests) request->completed.push_back([&](content::DownloadRequest&) { ++done; });
        while (done < kFiles) {
            clock->advance(1.0 / 30);
            engine::Player::runFrame();
            ++frames;
        }
        for (auto& request : requests)
            if (request->result != content::DownloadRequestBase::EResult::Success) state.SkipWithError(request->error.c_str());
    }
    engine::resetForTests();
    state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileBytes));
}

// The engine's web requests alone, three at a time, polled back to back: what the
// downloader adds on top of its transport shows against this.
void BM_EngineWebRequests(benchmark::State& state) {
    Server& s = server();
    if (!s.nginx.running()) {
        state.SkipWithError(s.nginx.failure().c_str());
        return;
    }
    const fs::path data = targets() / "engine";
    for (auto _ : state) {
        state.PauseTiming();
        engine::resetForTests();
        fs::remove_all(data);
        state.ResumeTiming();
        size_t next = 0;
        int done = 0;
        std::vector<std::shared_ptr<engine::WebRequest>> running;
        while (done < kFiles) {
            while (next < s.files.size() && running.size() < 3) {
                auto request = engine::WebRequest::get(s.url(next));
                request->downloadToFile((data / s.files[next]).string());
                request->send();
                running.push_back(std::move(request));
                ++next;
            }
            engine::WebRequests::poll();
            std::erase_if(running, [&](const auto& request) {
                if (!request->isDone()) return false;
                if (!request->isSuccess()) state.SkipWithError(request->error().c_str());
                ++done;
                return true;
            });
        }
    }
    engine::resetForTests();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileBytes));
}

// One curl process for all files; `parallel` 0 fetches them one after the other.
void curlFetch(benchmark::State& state, int parallel) {
    Server& s = server();
    if (!s.nginx.running()) {
        state.SkipWithError(s.nginx.failure().c_str());
        return;
    }
    const fs::path data = targets() / "curl";
    std::vector<std::string> arguments{"curl", "--silent", "--fail", "--create-dirs"};
    if (parallel > 0) {
        arguments.push_back("--parallel");
        arguments.push_back("--parallel-max");
        arguments.push_back(std::to_string(parallel));
    }
    for (int i = 0; i < kFiles; ++i) {
        arguments.push_back("--output");
        arguments.push_back((data / s.files[i]).string());
        arguments.push_back(s.url(static_cast<size_t>(i)));
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        state.ResumeTiming();
        if (!run(arguments)) state.SkipWithError("curl failed (is the curl program installed?)");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileBytes));
}

void BM_CurlBaseline(benchmark::State& state) { curlFetch(state, 0); }
void BM_CurlParallel3Baseline(benchmark::State& state) { curlFetch(state, 3); }

// Three repetitions each; the ratios compare medians.
BENCHMARK(BM_ComputeHash)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_HashJobOffTheFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_Md5sumBaseline)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_DownloaderFetch)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_EngineWebRequests)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_CurlBaseline)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_CurlParallel3Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Speed ratios: the baseline's time over ours.
    RatioReporter reporter;
    reporter.addRatio("computeHash speed / md5sum speed", "BM_Md5sumBaseline", "BM_ComputeHash");
    reporter.addRatio("hash job speed / md5sum speed", "BM_Md5sumBaseline", "BM_HashJobOffTheFrame");
    reporter.addRatio("downloader throughput / curl throughput", "BM_CurlBaseline", "BM_DownloaderFetch");
    reporter.addRatio("downloader throughput / curl --parallel-max 3 throughput", "BM_CurlParallel3Baseline",
                      "BM_DownloaderFetch");
    reporter.addRatio("engine web requests throughput / curl throughput", "BM_CurlBaseline", "BM_EngineWebRequests");
    reporter.addRatio("downloader throughput / engine web requests throughput", "BM_EngineWebRequests",
                      "BM_DownloaderFetch");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(targets(), ec);
    fs::remove_all(scratch(), ec);
    return 0;
}
