/*
 * Moves a track's bound object along a line or an arc. createMixer copies each clip into a
 * behaviour, and processFrame then runs over the behaviours in clip order every frame: it starts
 * those whose time has come, evaluates their curves and writes the position. The first frame also
 * records the object's local position and rotation, which onGraphDestroy may put back. The
 * behaviours change during play, since starting a clip fills in its start point and may alter its
 * end height.
 */
#include "timeline/tracks/PositionTween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace timeline {
namespace {

// A track may be bound to an object or to one of its components; both lead to the same object, and
// anything else gives null.
engine::GameObject* objectOf(engine::Object* bound) {
    if (!bound) return nullptr;
    if (auto* object = bound->asGameObject()) return object;
    if (auto* component = bound->asComponent()) return component->gameObject().get();
    return nullptr;
}

// The engine's approximate float comparison: equal within a millionth of the larger value,
// or within the smallest float of each other.
bool approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.401298e-45f * 8.0f);
}

glm::vec3 positionIn(engine::Transform& t, TweenSpace space) {
    return space == TweenSpace::Self ? t.localPosition() : t.position();
}

}  // namespace

void lookTowards(engine::Transform& object, const glm::vec3& point) {
    glm::vec3 direction = point - object.position();
    // Normalizing a vector of almost no length would give an unusable direction.
    if (glm::length(direction) <= 0.00001f) return;
    direction = glm::normalize(direction);
    glm::vec3 up(0, 1, 0);
    // Looking almost straight up or down leaves the y axis parallel to the direction, which
    // defines no rotation, so z serves as up instead.
    if (std::abs(glm::dot(direction, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    object.setRotation(glm::quatLookAtLH(direction, up));
}

glm::vec3 PositionTweenMixerBehaviour::arcPoint(const glm::vec3& from, const glm::vec3& to, float height, float t) {
    float clamped = glm::clamp(t, 0.0f, 1.0f);
    glm::vec3 p = from + (to - from) * clamped;
    // With height 2, t = 0.25 adds 8 × 0.1875 = 1.5 and t = 0.5 adds 2. A curve value of 1.5 keeps
    // x and z at the end point but lowers y by 6, as t is not clamped here.
    p.y += 4.0f * height * (t - t * t);
    return p;
}

void PositionTweenMixerBehaviour::processFrame(const engine::FrameData& frame,
                                               std::span<const engine::MixerInput> inputs, engine::Object* bound) {
    engine::GameObject* object = objectOf(bound);
    if (!object) return;
    engine::Transform& transform = *object->transform();
    // An empty lastSate marks the first frame. The pose must be taken before the loop below moves
    // the object, or the reset would restore a tweened pose.
    if (lastSate.empty() && !behaviours_.empty()) {
        lastSate.assign(behaviours_.size(), false);
        m_trackBinding = std::static_pointer_cast<engine::GameObject>(object->shared_from_this());
        initPosition = transform.localPosition();
        initRotation = transform.localRotation();
    }
    const double T = frame.time;
    for (size_t i = 0; i < behaviours_.size() && i < inputs.size(); ++i) {
        PositionTweenBehaviour& b = behaviours_[i];
        if (!lastSate[i] && T >= b.start) {
            // Set once and not cleared while the graph lives, so jumping back in time does not
            // record a new start point.
            lastSate[i] = true;
            endReset = b.endReset;
            // Earlier clips in this loop have already placed the object this frame, so a clip that
            // takes over begins where they left it.
            b.starPos = positionIn(transform, b.space);
            // Levelled before the turn below, so that the object also looks along the level path.
            // A followed target's height is not changed by this.
            if (b.sameY) b.endLocation.y = b.starPos.y;
            if (b.LookAt && b.height == 0.0f) {
                glm::vec3 end = b.endLocation;
                glm::vec3 from = b.starPos;
                if (glm::length(end - from) > 0.00001f) {
                    // The direction in the clip's space, turned into world space for a local clip.
                    glm::vec3 direction = end - from;
                    // A local position is relative to the parent, while lookTowards works in world
                    // space.
                    if (b.space == TweenSpace::Self && transform.parent())
                        direction = transform.parent()->transformDirection(direction);
                    lookTowards(transform, transform.position() + direction);
                }
            }
        }
        if (!b.currentCurve || !lastSate[i]) continue;
        const double local = inputs[i].localTime;
        // Snaps to the end when the next frame would reach it, because the clip may get no frame
        // exactly there. With duration 2 and a frame of 0.25, local time 1.5 gives 0.75, but 1.75
        // gives 1 instead of 0.875.
        const float u = (local + frame.deltaTime >= b.duration) ? 1.0f : static_cast<float>(local / b.duration);
        const float t = b.currentCurve->evaluate(u);
        glm::vec3 p;
        if (b.height > 0.0f) {
            p = arcPoint(b.starPos, b.endLocation, b.height, t);
            // Must come before the position is written: the object still stands at its previous
            // point, so it turns along its motion. Afterwards the distance would be zero and no
            // turn would happen.
            if (b.LookAt) lookTowards(transform, p);
        } else {
            auto follow = b.follow.lock();
            bool following = follow && !follow->isDestroyed();
            // Read anew each frame, so the path bends as the target moves; once the target is
            // gone, the fixed end point is used again.
            glm::vec3 goal = following ? follow->transform()->position() : b.endLocation;
            p = b.starPos + t * (goal - b.starPos);
            if (b.LookAt && following) lookTowards(transform, p);
        }
        if (b.space == TweenSpace::Self) transform.setLocalPosition(p);
        else transform.setPosition(p);
    }
}

void PositionTweenMixerBehaviour::onGraphDestroy(engine::Object*) {
    lastSate.clear();
    auto object = m_trackBinding.lock();
    // The binding is empty if no frame ran, and endReset stays false until a clip has begun; in
    // both cases nothing is restored.
    if (object && !object->isDestroyed() && endReset) {
        object->transform()->setLocalPosition(initPosition);
        object->transform()->setLocalRotation(initRotation);
    }
    m_trackBinding.reset();
}

std::unique_ptr<engine::TrackMixer> PositionTweenTrack::createMixer(const engine::MixerContext&) {
    std::vector<PositionTweenBehaviour> behaviours;
    for (auto& clip : clips) {
        auto* tween = dynamic_cast<PositionTweenClip*>(clip.asset.get());
        PositionTweenBehaviour b;
        b.duration = clip.duration;
        if (tween) {
            tween->start = clip.start;
            // The progress calculation divides by the duration. The comparison is relative, so
            // only a length of practically zero is refused; 0.001 passes.
            if (approximately(static_cast<float>(clip.duration), 0.0f)) throw std::runtime_error("A TransformTween cannot have a duration of zero.");
            b.space = tween->space;
            b.endLocation = tween->endLocation;
            b.follow = tween->follow;
            b.LookAt = tween->LookAt;
            b.sameY = tween->sameY;
            b.useTargetPos = tween->useTargetPos;
            b.endReset = tween->endReset;
            b.currentCurve = tween->currentCurve;
            b.height = tween->height;
            b.start = tween->start;
            b.endOff = tween->endOff;
        } else {
            // Another kind of asset still takes a slot to keep the indexes aligned with the
            // mixer's inputs; having no curve, it never moves the object.
            b.start = clip.start;
        }
        behaviours.push_back(std::move(b));
    }
    return std::make_unique<PositionTweenMixerBehaviour>(std::move(behaviours));
}

}  // namespace timeline
