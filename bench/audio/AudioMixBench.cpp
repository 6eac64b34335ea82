// The mixer against the limit: 32 voices, each a 10 s clip of 48 kHz stereo at its own
// volume, rendered to 10 s of output in the mixer's blocks; the limit is a loop that sums the
// same samples with the same gains into the same blocks, nothing else.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/EngineRuntime.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "input/AllocationCounter.h"
#include "support/RatioReporter.h"

namespace {

constexpr int kVoices = 32;
constexpr int kSeconds = 10;
// Widened to 64 bits before multiplying. At 48 kHz this is 480,000 frames, or 960,000 floats per
// stereo clip.
constexpr int64_t kFrames = int64_t{engine::Audio::kOutputRate} * kSeconds;

// Built once on first use and shared by both benchmarks, so they mix identical samples. The fixed
// seed also gives the same data on each run.
std::vector<std::vector<float>>& clips() {
    static std::vector<std::vector<float>> made = [] {
        std::vector<std::vector<float>> all(kVoices);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> sample(-1, 1);
        for (auto& clip : all) {
            clip.resize(static_cast<size_t>(kFrames) * 2);
            for (auto& s : clip) s = sample(random);
        }
        return all;
    }();
    return made;
}

// Rises from 0.2 for voice 0 to 0.82 for voice 31, so no two voices share a gain.
float gain(int voice) { return 0.2f + 0.02f * static_cast<float>(voice); }

// Where a render's blocks go: read, so the work is not dropped.
struct Sink final : engine::AudioOutput {
    float sum = 0;
    // Reads a single sample per block, which keeps the sink's own cost negligible; `frames` must
    // be at least 1.
    void write(const float* interleaved, int frames) override { sum += interleaved[frames - 1]; }
    std::string describe() const override { return "sink"; }
};

void BM_Mixer(benchmark::State& state) {
    engine::EngineRuntime engine;
    auto sink = std::make_unique<Sink>();
    // Ownership moves to the engine on the next line; this pointer stays for reading the sum after
    // the loop.
    Sink* out = sink.get();
    engine::Audio::setOutput(std::move(sink));
    std::vector<std::shared_ptr<engine::AudioSource>> sources;
    for (int v = 0; v < kVoices; ++v) {
        auto source = engine::GameObject::create("voice")->addComponent<engine::AudioSource>();
        source->setClip(std::make_shared<engine::AudioClip>("clip", 2, engine::Audio::kOutputRate, clips()[v]));
        source->setVolume(gain(v));
        sources.push_back(source);
    }
    size_t allocations = 0;
    for (auto _ : state) {
        // Each clip is as long as one render, so the voices have to be started again in each
        // iteration.
        for (auto& source : sources) source->play();
        // The counter is read right around render, so allocations made by play() are left out.
        size_t before = bench::allocationCount();
        engine::Audio::render(kFrames);
        allocations += bench::allocationCount() - before;
    }
    benchmark::DoNotOptimize(out->sum);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_Mixer)->Unit(benchmark::kMillisecond);

void BM_PlainSum(benchmark::State& state) {
    std::vector<float> block(static_cast<size_t>(engine::Audio::kBlockFrames) * 2);
    Sink sink;
    for (auto _ : state) {
        for (int64_t at = 0; at < kFrames; at += engine::Audio::kBlockFrames) {
            // The last block is shortened when kFrames is not a multiple of the block size: with
            // 1,000 frames left over, n would be 1,000.
            const int n = static_cast<int>(std::min<int64_t>(engine::Audio::kBlockFrames, kFrames - at));
            // The voices are added on top of each other, so the block must start from silence.
            std::fill(block.begin(), block.begin() + n * 2, 0.0f);
            for (int v = 0; v < kVoices; ++v) {
                // `at` counts frames while the clip holds interleaved stereo, hence the factor of
                // 2.
                const float* from = clips()[v].data() + at * 2;
                const float g = gain(v);
                for (int i = 0; i < n * 2; ++i) block[i] += from[i] * g;
            }
            sink.write(block.data(), n);
        }
    }
    benchmark::DoNotOptimize(sink.sum);
}
BENCHMARK(BM_PlainSum)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The two names must match the registered benchmark functions; the ratio compares the mixer
    // with the bare loop.
    reporter.addRatio("mixer / plain sum (32 voices, 10 s)", "BM_Mixer", "BM_PlainSum");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
