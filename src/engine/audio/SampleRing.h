#pragma once
// A fixed ring of samples between one writer thread and one reader thread, lock-free: the
// sound device's callback reads from it without waiting or allocating. What does not fit is
// dropped by the writer; what is missing the reader fills with silence.
#include <atomic>
#include <algorithm>
#include <cstddef>
#include <memory>

namespace engine {

class SampleRing {
public:
    explicit SampleRing(size_t capacity) : data_(new float[capacity]), capacity_(capacity) {}

    // The writer's side: how many were taken.
    size_t push(const float* samples, size_t count) {
        size_t head = head_.load(std::memory_order_relaxed);
        size_t tail = tail_.load(std::memory_order_acquire);
        size_t n = std::min(count, capacity_ - (head - tail));
        for (size_t i = 0; i < n; ++i) data_[(head + i) % capacity_] = samples[i];
        head_.store(head + n, std::memory_order_release);
        return n;
    }

    // The reader's side: fills `out` whole, silence past what was written.
    void pop(float* out, size_t count) {
        size_t tail = tail_.load(std::memory_order_relaxed);
        size_t head = head_.load(std::memory_order_acquire);
        size_t n = std::min(count, head - tail);
        for (size_t i = 0; i < n; ++i) out[i] = data_[(tail + i) % capacity_];
        for (size_t i = n; i < count; ++i) out[i] = 0;
        tail_.store(tail + n, std::memory_order_release);
    }

    size_t available() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }

private:
    std::unique_ptr<float[]> data_;
    size_t capacity_;
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};

}  // namespace engine
