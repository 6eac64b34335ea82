#pragma once
// A tween of any value with a getter and a setter: floats, doubles, glm vectors and
// colours, or anything with a lerp(from, to, t) overload found by lookup.
#include <functional>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

// Unclamped so that easings may overshoot later on.
inline float lerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline double lerpValue(double a, double b, float t) { return a + (b - a) * static_cast<double>(t); }
inline glm::vec2 lerpValue(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * t; }
inline glm::vec3 lerpValue(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
inline glm::vec4 lerpValue(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }
inline glm::quat lerpValue(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }
inline Color lerpValue(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

template <class T>
class ValueTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Getter getter, Setter setter, T endValue, double duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(std::move(endValue)) {}

    // A tween from a fixed start: the getter is not consulted.
    ValueTween(T startValue, Setter setter, T endValue, double duration)
        : Tween(duration), setter_(std::move(setter)), start_(std::move(startValue)), end_(std::move(endValue)),
          fixedStart_(true) {}

    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

protected:
    void begin() override {
        if (!fixedStart_ && getter_) start_ = getter_();
    }
    void apply(float easedFraction) override {
        if (setter_) setter_(easedFraction >= 1.0f ? end_ : lerpValue(start_, end_, easedFraction));
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
    bool fixedStart_ = false;
};

}  // namespace engine
