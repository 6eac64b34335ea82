// Typed write/read throughput of the byte buffer and the stream cells, side by side with
// plain memcpy of the same values into a raw array. Every case also reports its heap
// allocations per iteration ("allocs"), which must stay 0 for typed values.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "serialize/buffer/TBinaryData.h"
#include "serialize/stream/NetStreamIn.h"
#include "serialize/stream/NetStreamOut.h"
#include "support/RatioReporter.h"

namespace {

// Each benchmark times a loop whose iteration writes a fixed batch of values and reads the whole
// batch back, summing or storing what it reads so that the work has a visible result. The buffers
// and streams are made before the loop. The replaced operator new feeds one shared total, and a
// benchmark reports the difference across its loop: the mixed-value cases through a scope object,
// the megabyte cases on a TBinaryData by hand. The main function runs them all through a reporter
// that keeps their times and prints the ratios last.
std::atomic<long> allocations{0};

}  // namespace

// The global allocator, replaced to count; GCC cannot see that every form pairs with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    // Relaxed order is enough, because only the total matters and no other data is published
    // through it.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
    // asks for one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once, there.
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
// The sized forms drop the size, since free does not need it. Frees leave the total alone, so a
// block that is allocated and released still counts as one.
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace serialize;

constexpr int valuesPerRound = 256;  // of each of int32, int16, int64, double: 22 bytes a round
// 256 * 22 = 5632 bytes one way.
constexpr int bytesPerRound = valuesPerRound * (4 + 2 + 8 + 8);

// Counts the allocations made while the benchmark loop runs.
class AllocationCounter {
public:
    // The total is read here, so declare the counter after the buffers and right before the loop.
    // Whatever is allocated between this point and the end of the scope is charged to the
    // benchmark.
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(allocations.load()) {}
    ~AllocationCounter() {
        // The right side of the assignment is evaluated first, so the total is read before the
        // counter map makes its "allocs" entry. kAvgIterations divides by the iterations: 2000
        // allocations over 1000 iterations show as 2.
        state_.counters["allocs"] = benchmark::Counter(double(allocations.load() - start_),
                                                       benchmark::Counter::kAvgIterations);
        // Counts the values' own bytes only, 5632 * 2 = 11264 an iteration, whatever a format adds
        // around them. That keeps the throughput of the cases comparable.
        state_.SetBytesProcessed(int64_t(state_.iterations()) * bytesPerRound * 2);  // written and read
    }

private:
    benchmark::State& state_;
    long start_;
};

// Packs each group of four values without gaps at offsets 0, 4, 6 and 14, then steps 22 bytes.
// Most of these positions are unaligned for their type, which is why both directions use memcpy
// rather than pointer casts.
void MemcpyBaseline(benchmark::State& state) {
    std::vector<uint8_t> bytes(bytesPerRound);
    AllocationCounter counter(state);
    for (auto _ : state) {
        uint8_t* out = bytes.data();
        for (int i = 0; i < valuesPerRound; ++i) {
            const int32_t a = i;
            const int16_t b = int16_t(i);
            // The shift puts the value above the low 32 bits, so all eight bytes matter: i = 3
            // gives 25769803776. The largest, 255 << 33, is far from overflowing, even summed over
            // a round.
            const int64_t c = int64_t(i) << 33;
            const double d = i * 0.5;
            std::memcpy(out, &a, 4);
            std::memcpy(out + 4, &b, 2);
            std::memcpy(out + 6, &c, 8);
            std::memcpy(out + 14, &d, 8);
            out += 22;
        }
        // A compiler barrier between the two halves, so that the reads are not simply replaced by
        // the values just written.
        benchmark::ClobberMemory();
        const uint8_t* in = bytes.data();
        int64_t sum = 0;
        for (int i = 0; i < valuesPerRound; ++i) {
            int32_t a;
            int16_t b;
            int64_t c;
            double d;
            std::memcpy(&a, in, 4);
            std::memcpy(&b, in + 4, 2);
            std::memcpy(&c, in + 6, 8);
            std::memcpy(&d, in + 14, 8);
            sum += a + b + c + int64_t(d);
            in += 22;
        }
        // Without a use of the sum the compiler could drop the whole read loop.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(MemcpyBaseline);

void BufferTypedWriteRead(benchmark::State& state) {
    TBinaryData buffer(bytesPerRound);
    AllocationCounter counter(state);
    for (auto _ : state) {
        // One Reset serves both halves: writing starts over in the same storage, and the reads
        // below begin at the first value of this round.
        buffer.Reset();
        for (int i = 0; i < valuesPerRound; ++i) {
            buffer.WriteInt(i);
            buffer.WriteShort(int16_t(i));
            buffer.WriteInt64(int64_t(i) << 33);
            buffer.WriteDouble(i * 0.5);
        }
        benchmark::ClobberMemory();
        int64_t sum = 0;
        for (int i = 0; i < valuesPerRound; ++i) {
            // The reads must follow the order and types of the writes: int, short, int64, double.
            sum += buffer.ReadInt();
            sum += buffer.ReadShort();
            sum += buffer.ReadInt64();
            sum += int64_t(buffer.ReadDouble());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BufferTypedWriteRead);

// The same with both position handlers set, as the message serializers run them.
void BufferTypedWriteReadNotified(benchmark::State& state) {
    TBinaryData buffer(bytesPerRound);
    int32_t lastRead = 0;
    int32_t lastWrite = 0;
    // The handlers capture the two locals by reference, so these must stay alive for as long as
    // the buffer is written or read.
    buffer.OnReadPosChange = [&](int32_t pos) { lastRead = pos; };
    buffer.OnWritePosChange = [&](int32_t pos) { lastWrite = pos; };
    AllocationCounter counter(state);
    for (auto _ : state) {
        buffer.Reset();
        for (int i = 0; i < valuesPerRound; ++i) {
            buffer.WriteInt(i);
            buffer.WriteShort(int16_t(i));
            buffer.WriteInt64(int64_t(i) << 33);
            buffer.WriteDouble(i * 0.5);
        }
        int64_t sum = 0;
        for (int i = 0; i < valuesPerRound; ++i) {
            sum += buffer.ReadInt();
            sum += buffer.ReadShort();
            sum += buffer.ReadInt64();
            sum += int64_t(buffer.ReadDouble());
        }
        // Adding both positions makes the handlers' stores count as used, so they cannot be
        // optimised away.
        benchmark::DoNotOptimize(sum + lastRead + lastWrite);
    }
}
BENCHMARK(BufferTypedWriteReadNotified);

// Stream cells: a type byte and 4-byte alignment per value, the header kept on every write.
void StreamCellsWriteRead(benchmark::State& state) {
    // The names are seen from the stream: NetStreamIn takes the values in and NetStreamOut gives
    // them back.
    NetStreamIn writer;
    NetStreamOut reader;
    AllocationCounter counter(state);
    for (auto _ : state) {
        writer.Reset();
        for (int i = 0; i < valuesPerRound; ++i) {
            int32_t a = i;
            int16_t b = int16_t(i);
            int64_t c = int64_t(i) << 33;
            double d = i * 0.5;
            // Handle has the same name on both sides, and the type of the variable selects what is
            // written or read, so the locals' types must match in both loops.
            writer.Handle(a);
            writer.Handle(b);
            writer.Handle(c);
            writer.Handle(d);
        }
        // Attach the reader only after the last write of the round, then step over the header, so
        // that the first Handle meets the first value.
        reader.Reset(writer);
        reader.SkipHeader();
        int64_t sum = 0;
        for (int i = 0; i < valuesPerRound; ++i) {
            int32_t a;
            int16_t b;
            int64_t c;
            double d;
            reader.Handle(a);
            reader.Handle(b);
            reader.Handle(c);
            reader.Handle(d);
            sum += a + b + c + int64_t(d);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(StreamCellsWriteRead);

// 1 MB of int32 values: copied in and out with memcpy (the limit), and written and read
// one typed value at a time through the buffer.
constexpr int megabyteInts = (1 << 20) / 4;

// Sets no "allocs" counter. Its time is the denominator of both megabyte ratios.
void MegabyteInt32Memcpy(benchmark::State& state) {
    std::vector<int32_t> values(megabyteInts), back(megabyteInts);
    for (int i = 0; i < megabyteInts; ++i) values[i] = i * 7;
    std::vector<uint8_t> bytes(megabyteInts * 4);
    for (auto _ : state) {
        std::memcpy(bytes.data(), values.data(), bytes.size());
        benchmark::ClobberMemory();
        std::memcpy(back.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * megabyteInts * 4 * 2);
}
BENCHMARK(MegabyteInt32Memcpy);

// Takes the allocation difference by hand, because AllocationCounter would also set the bytes
// processed from the small mixed round.
void MegabyteInt32Typed(benchmark::State& state) {
    std::vector<int32_t> values(megabyteInts), back(megabyteInts);
    for (int i = 0; i < megabyteInts; ++i) values[i] = i * 7;
    TBinaryData buffer(megabyteInts * 4);
    long start = allocations.load();
    for (auto _ : state) {
        buffer.Reset();
        for (int32_t v : values) buffer.WriteInt(v);
        benchmark::ClobberMemory();
        for (int32_t& v : back) v = buffer.ReadInt();
        benchmark::DoNotOptimize(back.data());
    }
    state.counters["allocs"] =
        benchmark::Counter(double(allocations.load() - start), benchmark::Counter::kAvgIterations);
    // 262144 values * 4 bytes * 2 directions = 2097152 bytes an iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * megabyteInts * 4 * 2);
}
BENCHMARK(MegabyteInt32Typed);

// The same values as one typed array each way: one check, one copy, one notification.
void MegabyteInt32TypedArray(benchmark::State& state) {
    std::vector<int32_t> values(megabyteInts), back(megabyteInts);
    for (int i = 0; i < megabyteInts; ++i) values[i] = i * 7;
    TBinaryData buffer(megabyteInts * 4 + 1);  // room without growth: Reserve keeps one byte spare
    long start = allocations.load();
    for (auto _ : state) {
        buffer.Reset();
        // The span carries the element count, so the write and the read below cover the same
        // 262144 values as long as both vectors have equal size.
        buffer.WriteValues(std::span<const int32_t>(values));
        benchmark::ClobberMemory();
        buffer.ReadValues(std::span<int32_t>(back));
        benchmark::DoNotOptimize(back.data());
    }
    state.counters["allocs"] =
        benchmark::Counter(double(allocations.load() - start), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(int64_t(state.iterations()) * megabyteInts * 4 * 2);
}
BENCHMARK(MegabyteInt32TypedArray);

}  // namespace

// Ratios are looked up by the registered function names, so renaming a benchmark means changing
// its string here too. If a filter leaves out either side, that ratio is not printed.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    reporter.addRatio("1 MB int32 one value at a time / memcpy time ratio", "MegabyteInt32Typed", "MegabyteInt32Memcpy");
    reporter.addRatio("1 MB int32 as typed arrays / memcpy time ratio", "MegabyteInt32TypedArray", "MegabyteInt32Memcpy");
    reporter.addRatio("mixed typed values / memcpy time ratio", "BufferTypedWriteRead", "MemcpyBaseline");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
