// Side by side in one run:
//  - the MD5 of a 200 MB file: Utility::computeHash and the downloader's off-the-frame hash
//    job, against the md5sum program;
//  - 200 files of 1 MB from a local nginx: the downloader (three at a time, each file
//    verified by size and MD5), against what a verified download costs with the usual
//    tools: one curl process fetching the same files over one connection, then one md5sum
//    of them all. Also curl alone (one after the other, and three at a time) and the
//    engine's bare web requests (three at a time, no verification), which show what the
//    downloader adds to its transport.
// Frames (and the bare requests' polls) run back to back, but one that has nothing to do
// waits for the next transfer to end instead of spinning, as a host with nothing else to do
// would. Each fetch reports its CPU time per downloaded GB (this process, or the tools'
// processes), beside its time.
// The program prints the ratios at the end: speed above 1 and CPU below 1 mean ours is better.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/ContentRuntime.h"
#include "content/config/Assets.h"
#include "content/config/Utility.h"
#include "content/download/DownloadContent.h"
#include "content/download/Downloader.h"
#include "content/download/FileHashJob.h"
#include "engine/EngineRuntime.h"
#include "engine/app/Application.h"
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

// CPU seconds (user and system) of this process, or of its children that have ended.
double cpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Sums the CPU time of the timed parts of a benchmark's iterations.
class CpuMeter {
public:
    explicit CpuMeter(int who) : who_(who) {}
    void start() { startedAt_ = cpuSeconds(who_); }
    void stop() { total_ += cpuSeconds(who_) - startedAt_; }
    void report(benchmark::State& state, double bytes) const {
        state.counters["cpu_s_per_GB"] = total_ / (bytes / 1e9);
    }

private:
    int who_;
    double startedAt_ = 0;
    double total_ = 0;
};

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

// What a signed catalogue adds to a bundle's check: the SHA-256 of the file.
void BM_Sha256JobOffTheFrame(benchmark::State& state) {
    const std::string& file = hashFile();
    for (auto _ : state) {
        content::FileHashJob job(file, engine::Digest::Kind::Sha256);
        job.wait();
        if (job.hash().size() != 64) state.SkipWithError("the SHA-256 job failed");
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

// Fresh engine and content owners, made again for every run.
struct Owners {
    void renew() {
        content.reset();
        engine.reset();
        engine.emplace();
        content.emplace();
    }
    std::optional<engine::EngineRuntime> engine;
    std::optional<content::ContentRuntime> content;
};

void BM_DownloaderFetch(benchmark::State& state) {
    Server& s = server();
    if (!s.nginx.running()) {
        state.SkipWithError(s.nginx.failure().c_str());
        return;
    }
    auto clock = std::make_shared<engine::ManualTimeSource>();
    const fs::path data = targets() / "downloader";
    int64_t frames = 0;
    Owners owners;
    CpuMeter cpu(RUSAGE_SELF);
    for (auto _ : state) {
        state.PauseTiming();
        owners.renew();
        engine::Time::setSource(clock);
        fs::remove_all(data);
        engine::Application::setPersistentDataPath(data.string());
        engine::Application::setTemporaryCachePath((data / "cache").string());
        content::Assets::setChannel("bench");
        content::Assets::setDownloadURL(s.nginx.url("/content"));
        content::Downloader::enable();
        state.ResumeTiming();
        cpu.start();

        std::vector<std::shared_ptr<content::DownloadRequest>> requests;
        for (int i = 0; i < kFiles; ++i) {
            auto item = content::DownloadContent::getContentOfFile(s.files[i], s.hashes[i], kFileBytes);
            requests.push_back(content::Downloader::downloadAsync(item));
        }
        std::atomic<int> done{0};
        for (auto& request : requests) request->completed.push_back([&](content::DownloadRequest&) { ++done; });
        while (done < kFiles) {
            const auto before = std::make_pair(done.load(), content::Downloader::queue().size());
            clock->advance(1.0 / 30);
            engine::Player::runFrame();
            ++frames;
            if (before == std::make_pair(done.load(), content::Downloader::queue().size()))
                engine::WebRequests::waitForTransferEnd(std::chrono::milliseconds(1));
        }
        cpu.stop();
        for (auto& request : requests)
            if (request->result() != content::DownloadRequestBase::EResult::Success) state.SkipWithError(request->error.c_str());
    }
    state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileBytes));
    cpu.report(state, static_cast<double>(state.iterations() * kFiles * kFileBytes));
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
    std::optional<engine::EngineRuntime> engine;
    CpuMeter cpu(RUSAGE_SELF);
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();
        engine.emplace();
        fs::remove_all(data);
        state.ResumeTiming();
        cpu.start();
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
            const size_t before = running.size();
            std::erase_if(running, [&](const auto& request) {
                if (!request->isDone()) return false;
                if (!request->isSuccess()) state.SkipWithError(request->error().c_str());
                ++done;
                return true;
            });
            if (running.size() == before) engine::WebRequests::waitForTransferEnd(std::chrono::milliseconds(1));
        }
        cpu.stop();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileBytes));
    cpu.report(state, static_cast<double>(state.iterations() * kFiles * kFileBytes));
}

// One curl process for all files; `parallel` 0 fetches them one after the other. With
// `verify`, one md5sum of them all follows, and its digests are checked.
void curlFetch(benchmark::State& state, int parallel, bool verify) {
    Server& s = server();
    if (!s.nginx.running()) {
        state.SkipWithError(s.nginx.failure().c_str());
        return;
    }
    const fs::path data = targets() / "curl";
    std::vector<std::string> arguments{"curl", "--no-progress-meter", "--fail", "--create-dirs"};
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
    std::vector<std::string> md5sum{"md5sum"};
    std::string expected;
    for (int i = 0; i < kFiles; ++i) {
        md5sum.push_back((data / s.files[i]).string());
        expected += s.hashes[i] + "  " + md5sum.back() + "\n";
    }
    CpuMeter cpu(RUSAGE_CHILDREN);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        state.ResumeTiming();
        cpu.start();
        if (!run(arguments)) state.SkipWithError("curl failed (is the curl program installed?)");
        std::string digests;
        if (verify && (!run(md5sum, &digests) || digests != expected)) state.SkipWithError("md5sum disagrees");
        cpu.stop();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileBytes));
    cpu.report(state, static_cast<double>(state.iterations() * kFiles * kFileBytes));
}

void BM_CurlBaseline(benchmark::State& state) { curlFetch(state, 0, false); }
void BM_CurlParallel3Baseline(benchmark::State& state) { curlFetch(state, 3, false); }
void BM_CurlThenMd5sumBaseline(benchmark::State& state) { curlFetch(state, 0, true); }

// Three repetitions each; the ratios compare medians.
BENCHMARK(BM_ComputeHash)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_HashJobOffTheFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_Sha256JobOffTheFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_Md5sumBaseline)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_DownloaderFetch)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_EngineWebRequests)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_CurlBaseline)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_CurlParallel3Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_CurlThenMd5sumBaseline)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Speed ratios: the baseline's time over ours.
    RatioReporter reporter;
    reporter.addRatio("computeHash speed / md5sum speed", "BM_Md5sumBaseline", "BM_ComputeHash");
    reporter.addRatio("hash job speed / md5sum speed", "BM_Md5sumBaseline", "BM_HashJobOffTheFrame");
    reporter.addRatio("SHA-256 job speed / MD5 job speed", "BM_HashJobOffTheFrame", "BM_Sha256JobOffTheFrame");
    reporter.addRatio("downloader throughput / curl then md5sum throughput", "BM_CurlThenMd5sumBaseline",
                      "BM_DownloaderFetch");
    reporter.addCounterRatio("downloader CPU per GB / curl then md5sum CPU per GB", "BM_DownloaderFetch",
                             "BM_CurlThenMd5sumBaseline", "cpu_s_per_GB");
    reporter.addRatio("downloader throughput / curl throughput", "BM_CurlBaseline", "BM_DownloaderFetch");
    reporter.addRatio("downloader throughput / curl --parallel-max 3 throughput", "BM_CurlParallel3Baseline",
                      "BM_DownloaderFetch");
    reporter.addRatio("engine web requests throughput / curl throughput", "BM_CurlBaseline", "BM_EngineWebRequests");
    reporter.addCounterRatio("engine web requests CPU per GB / curl CPU per GB", "BM_EngineWebRequests", "BM_CurlBaseline",
                             "cpu_s_per_GB");
    reporter.addRatio("downloader throughput / engine web requests throughput", "BM_EngineWebRequests",
                      "BM_DownloaderFetch");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(targets(), ec);
    fs::remove_all(scratch(), ec);
    return 0;
}
