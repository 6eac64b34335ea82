#pragma once
// A bullet: flies along its own forward direction at m_speed (scaled time) unless paused,
// or is tweened to a point, or flies an arc from a start to an end over a time.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace presentation {

class bulletCompone final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "bulletCompone";
    const char* typeName() const override { return kTypeName; }

    float m_speed = 0;
    glm::vec3 m_end_pos{0.0f};
    bool m_pause = false;
    std::shared_ptr<engine::Tween> m_tweener;  // the running arc tween

    void start_move(float _speed, const glm::vec3& _end_pos);
    // Stops the moves this bullet started on its transform (without completing them) and
    // tweens its world position to `_end_pos` with the default easing.
    void tween_move(float _sec, const glm::vec3& _end_pos);
    void parabola_mov(const glm::vec3& _s_pos, const glm::vec3& _e_pos, float _height, float _sec);
    void parabola_stop();

    std::shared_ptr<engine::Component> clone() const override;

protected:
    void update() override;
    void onDestroy() override;

private:
    std::shared_ptr<engine::Tween> move_;
};

}  // namespace presentation
