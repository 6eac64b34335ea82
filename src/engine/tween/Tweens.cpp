/*
 * Keeps the list of live tweens and steps them once per frame. Adding the first tween hooks
 * update() into the player's PreUpdate phase, and from then on each pass kills tweens whose
 * watched object is gone, advances the rest and drops the finished ones. The transform tweens hold
 * their target weakly, so a running tween does not keep it alive. A tween has to be in the list
 * before watch() can tie it to an object.
 */
#include "engine/tween/Tweens.h"

#include <vector>

#include "engine/EngineParts.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct Entry {
    std::shared_ptr<Tween> tween;
    std::weak_ptr<Object> target;
    // Tells an entry that never had a target from one whose target has expired, since both lock to
    // null.
    bool watched = false;
};

struct Library {
    std::vector<Entry> live;
    bool installed = false;
};

constinit Owned<Library> owned{"the tweens", "engine::EngineRuntime"};
Library& library() { return owned.current(); }

// The frame pass is installed with the first tween of each owner.
void ensureInstalled() {
    auto& lib = library();
    if (lib.installed) return;
    lib.installed = true;
    Player::addSystem(PlayerPhase::PreUpdate, [] { Tweens::update(); });
}

Entry* findEntry(const std::shared_ptr<Tween>& tween) {
    for (auto& entry : library().live)
        if (entry.tween == tween) return &entry;
    return nullptr;
}

// Builds the tween shared by scale, move and local move; `get` and `set` choose the property. They
// are plain function pointers, so the lambdas passed in cannot capture anything.
std::shared_ptr<ValueTween<glm::vec3>> vectorTween(Transform* target, const glm::vec3& end, double duration,
                                                   glm::vec3 (*get)(Transform&), void (*set)(Transform&, const glm::vec3&)) {
    if (!target || target->isDestroyed()) return nullptr;
    std::weak_ptr<Object> weak = target->weak_from_this();
    auto tween = Tweens::to<glm::vec3>(
        [weak, get] {
            // The handle was made from a Transform, so the downcast holds. If the object has gone,
            // the getter yields zero and the setter does nothing.
            auto t = std::static_pointer_cast<Transform>(weak.lock());
            return t ? get(*t) : glm::vec3(0);
        },
        [weak, set](const glm::vec3& v) {
            if (auto t = std::static_pointer_cast<Transform>(weak.lock())) set(*t, v);
        },
        end, duration);
    Tweens::watch(tween, weak.lock());
    return tween;
}

}  // namespace

OwnedPart parts::tweens() { return owned.create(); }

void Tweens::add(const std::shared_ptr<Tween>& tween) {
    // A tween listed twice would advance twice per frame, so one already in the list is ignored.
    if (!tween || !tween->isActive() || findEntry(tween)) return;
    ensureInstalled();
    library().live.push_back({tween, {}, false});
}

void Tweens::watch(const std::shared_ptr<Tween>& tween, const std::shared_ptr<Object>& target) {
    // Does nothing for a tween that is not in the list. Watching a null target makes the next
    // update() kill the tween.
    if (Entry* entry = findEntry(tween)) {
        entry->target = target;
        entry->watched = true;
    }
}

std::shared_ptr<ValueTween<glm::vec3>> Tweens::doScale(Transform* target, const glm::vec3& endValue, double duration) {
    return vectorTween(
        target, endValue, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, const glm::vec3& v) { t.setLocalScale(v); });
}

std::shared_ptr<ValueTween<glm::vec3>> Tweens::doMove(Transform* target, const glm::vec3& endValue, double duration) {
    return vectorTween(
        target, endValue, duration, [](Transform& t) { return t.position(); },
        [](Transform& t, const glm::vec3& v) { t.setPosition(v); });
}

std::shared_ptr<ValueTween<glm::vec3>> Tweens::doLocalMove(Transform* target, const glm::vec3& endValue, double duration) {
    return vectorTween(
        target, endValue, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, const glm::vec3& v) { t.setLocalPosition(v); });
}

std::shared_ptr<ValueTween<glm::quat>> Tweens::doLocalRotate(Transform* target, const glm::quat& endValue, double duration) {
    if (!target || target->isDestroyed()) return nullptr;
    std::weak_ptr<Object> weak = target->weak_from_this();
    auto tween = to<glm::quat>(
        [weak] {
            auto t = std::static_pointer_cast<Transform>(weak.lock());
            // The quaternion constructor takes w first, so this is the identity rotation.
            return t ? t->localRotation() : glm::quat(1, 0, 0, 0);
        },
        [weak](const glm::quat& q) {
            if (auto t = std::static_pointer_cast<Transform>(weak.lock())) t->setLocalRotation(q);
        },
        endValue, duration);
    watch(tween, weak.lock());
    return tween;
}

void Tweens::update() {
    auto& lib = library();
    const int64_t frame = Time::frameCount();
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    // Callbacks may add tweens: step a snapshot, then drop the finished ones.
    auto snapshot = lib.live;
    for (auto& entry : snapshot) {
        auto& tween = entry.tween;
        // A callback earlier in this pass may have killed it; the snapshot still holds its entry.
        if (!tween->isActive()) continue;
        // Checked before the creation frame and for paused tweens too, so losing the target ends a
        // tween even when it would not step now.
        if (entry.watched) {
            auto target = entry.target.lock();
            if (isNull(target.get())) {
                tween->kill(false);
                continue;
            }
        }
        if (tween->createdFrame() >= frame) continue;  // created in this frame: starts next frame
        tween->advance(tween->isUnscaled() ? unscaled : scaled);
    }
    // Works on the live list rather than the snapshot, so tweens added by callbacks during the
    // pass stay in.
    std::erase_if(lib.live, [](const Entry& entry) { return !entry.tween->isActive(); });
}

size_t Tweens::count() {
    size_t n = 0;
    for (const auto& entry : library().live)
        if (entry.tween->isActive()) ++n;
    return n;
}

void Tweens::killAll(bool complete) {
    // onComplete and onKill may add tweens, which could reallocate the live list in the middle of
    // the loop.
    auto snapshot = library().live;
    for (auto& entry : snapshot) entry.tween->kill(complete);
    library().live.clear();
}

}  // namespace engine
