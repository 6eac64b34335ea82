#pragma once
// A curve of keys with tangents, evaluated as the usual cubic Hermite between neighbouring
// keys; before the first key and after the last it holds the end values. An empty curve
// gives 0.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // Two keys with the slope between them as both tangents: a straight line.
    static AnimationCurve linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    // Time of the last key (0 when empty).
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
