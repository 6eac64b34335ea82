#pragma once
// The tween library: creates tweens and advances every live one once per frame (the
// player's PreUpdate phase). Main thread only.
//
//   auto fade = engine::Tweens::to<float>([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5);
//   fade->setEase(engine::Ease::Linear).setUpdate(true).onComplete([] { ... });
//   auto grow = engine::Tweens::doScale(transform, glm::vec3(2), 1.0);
//
// Tweens of objects (transforms, audio sources) stop by themselves when their object is
// destroyed, without completing.
#include <cstddef>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class Tweens {
public:
    // Takes a tween created elsewhere into the frame loop.
    static void add(const std::shared_ptr<Tween>& tween);

    template <class T>
    static std::shared_ptr<ValueTween<T>> to(typename ValueTween<T>::Getter getter,
                                             typename ValueTween<T>::Setter setter, T endValue, double duration) {
        auto tween = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), std::move(endValue), duration);
        add(tween);
        return tween;
    }
    // From a fixed start to an end, handing each value to `onValue` (no getter).
    template <class T>
    static std::shared_ptr<ValueTween<T>> fromTo(T startValue, T endValue, double duration,
                                                 typename ValueTween<T>::Setter onValue) {
        auto tween = std::make_shared<ValueTween<T>>(std::move(startValue), std::move(onValue), std::move(endValue), duration);
        add(tween);
        return tween;
    }

    // Transform tweens; null for a destroyed or absent transform.
    static std::shared_ptr<ValueTween<glm::vec3>> doScale(Transform* target, const glm::vec3& endValue, double duration);
    static std::shared_ptr<ValueTween<glm::vec3>> doMove(Transform* target, const glm::vec3& endValue, double duration);
    static std::shared_ptr<ValueTween<glm::vec3>> doLocalMove(Transform* target, const glm::vec3& endValue, double duration);
    static std::shared_ptr<ValueTween<glm::quat>> doLocalRotate(Transform* target, const glm::quat& endValue, double duration);

    // Volume tween of any engine object with volume() and setVolume(float) (audio sources).
    template <class Source>
    static std::shared_ptr<ValueTween<float>> doFade(const std::shared_ptr<Source>& source, float endVolume, double duration) {
        if (isNull(source.get())) return nullptr;
        std::weak_ptr<Source> weak = source;
        auto tween = to<float>(
            [weak] {
                auto s = weak.lock();
                return s ? static_cast<float>(s->volume()) : 0.0f;
            },
            [weak](const float& v) {
                if (auto s = weak.lock()) s->setVolume(v);
            },
            endVolume, duration);
        watch(tween, source);
        return tween;
    }

    // Kills the tween when `target` is destroyed (checked before each step).
    static void watch(const std::shared_ptr<Tween>& tween, const std::shared_ptr<Object>& target);

    // Advances every live tween by the frame's deltas (the library's frame pass).
    static void update();
    // Live tweens.
    static size_t count();
    static void killAll(bool complete = false);
};

}  // namespace engine
