#pragma once
// Position samples of a pointer while it is down, and the first-in first-out queue that
// keeps the last few of them for the slide test. The queue is a ring over storage that
// only grows, so sampling every frame allocates nothing once it has reached its size.
#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace input {

struct HoldInfo {
    float time = 0;       // real time of the sample
    glm::vec3 pos{0.0f};  // position
};

class HoldQueue {
public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The oldest sample; the queue must not be empty.
    const HoldInfo& front() const { return ring_[head_]; }

    void enqueue(const HoldInfo& sample) {
        if (count_ == ring_.size()) grow();
        ring_[(head_ + count_) % ring_.size()] = sample;
        ++count_;
    }
    void dequeue() {
        head_ = (head_ + 1) % ring_.size();
        --count_;
    }
    void clear() {
        head_ = 0;
        count_ = 0;
    }

private:
    void grow() {
        std::vector<HoldInfo> larger(ring_.empty() ? 8 : ring_.size() * 2);
        for (size_t i = 0; i < count_; ++i) larger[i] = ring_[(head_ + i) % ring_.size()];
        ring_.swap(larger);
        head_ = 0;
    }

    std::vector<HoldInfo> ring_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace input
