/*
 * Moves a bullet by a step along its forward direction in update, by a tween to a point, or by a
 * tween over an arc. The point tween is held in move_ and the arc tween in m_tweener, so each can
 * be stopped by itself; destruction stops both.
 */
#include "presentation/gameplay/bulletCompone.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "timeline/tracks/PositionTween.h"

namespace presentation {

void bulletCompone::update() {
    if (m_pause) return;
    engine::Transform* t = transform();
    t->setPosition(t->position() + t->forward() * (m_speed * static_cast<float>(engine::Time::deltaTime())));
}

void bulletCompone::start_move(float _speed, const glm::vec3& _end_pos) {
    m_pause = false;
    m_speed = _speed;
    m_end_pos = _end_pos;
}

void bulletCompone::tween_move(float _sec, const glm::vec3& _end_pos) {
    // Killing without completing leaves the bullet where it is instead of jumping to the old
    // target.
    if (move_) move_->kill(false);
    if (m_tweener) m_tweener->kill(false);
    m_tweener.reset();
    move_ = engine::Tweens::doMove(transform(), _end_pos, _sec);
}

void bulletCompone::parabola_mov(const glm::vec3& _s_pos, const glm::vec3& _e_pos, float _height, float _sec) {
    if (m_tweener) m_tweener->kill(false);
    // The tween's setter holds the object weakly, so a running tween does not keep it alive, and a
    // step that comes after its destruction moves nothing.
    std::weak_ptr<engine::GameObject> owner = gameObject();
    auto tween = engine::Tweens::fromTo<float>(0.0f, 1.0f, _sec, [owner, _s_pos, _e_pos, _height](const float& t) {
        if (auto object = owner.lock(); object && !object->isDestroyed())
            object->transform()->setPosition(timeline::PositionTweenMixerBehaviour::arcPoint(_s_pos, _e_pos, _height, t));
    });
    // Linear easing keeps t in proportion to elapsed time: halfway through _sec it is 0.5.
    tween->setEase(engine::Ease::Linear);
    engine::Tweens::watch(tween, gameObject());
    m_tweener = tween;
}

void bulletCompone::parabola_stop() {
    if (m_tweener) m_tweener->kill(false);
    m_tweener.reset();
}

void bulletCompone::onDestroy() {
    parabola_stop();
    if (move_) move_->kill(false);
}

// Running tweens stay with the original; the copy takes over only the speed, end point and pause
// flag.
std::shared_ptr<engine::Component> bulletCompone::clone() const {
    auto copy = std::make_shared<bulletCompone>();
    copy->m_speed = m_speed;
    copy->m_end_pos = m_end_pos;
    copy->m_pause = m_pause;
    return copy;
}

}  // namespace presentation
