// UtilProxy: navigation mesh and skill gizmos.
#include <random>

#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "util/data/UtilProxy.h"
#include "util/gizmo/DrawGizmosComonent.h"

namespace util {
namespace {

std::mt19937& random() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

bool isZero(const glm::vec3& v) { return glm::dot(v, v) < 9.9999994e-11f; }

std::shared_ptr<DrawGizmosComonent> gizmoOf(engine::GameObject& obj, bool create) {
    auto gizmo = obj.getComponent<DrawGizmosComonent>();
    if (!gizmo && create) gizmo = obj.addComponent<DrawGizmosComonent>();
    return gizmo;
}

}  // namespace

namespace detail {
void resetNavState() { random().seed(std::mt19937::default_seed); }
}  // namespace detail

void UtilProxy::seedRandom(uint32_t seed) { random().seed(seed); }

void UtilProxy::UpdateNavMesh(engine::NavMeshSurface* nav, std::function<void()> done) {
    if (engine::isNull(nav)) throw std::invalid_argument("UpdateNavMesh: no navigation-mesh surface");
    auto operation = nav->updateNavMesh();
    operation->onCompleted([done = std::move(done)](engine::NavMeshBuildOperation&) {
        if (done) done();
    });
}

glm::vec3 UtilProxy::get_map_rand_pos() {
    // The built mesh's own triangulation, made once per mesh: read in place.
    const auto& mesh = engine::NavMesh::triangulation();
    const auto count = static_cast<int64_t>(mesh.indices.size());
    // Three consecutive index positions from a start in 0..count-4, not aligned to a
    // triangle. A mesh of one triangle (3 indices) leaves that range empty: its only start,
    // 0, is taken. No mesh gives the origin, said once per mesh change.
    if (count < 3) {
        static uint64_t warned = ~uint64_t{0};
        if (warned != engine::NavMesh::generation()) {
            warned = engine::NavMesh::generation();
            engine::Log::warning("get_map_rand_pos: there is no navigation mesh; the origin is returned");
        }
        return glm::vec3(0.0f);
    }
    const int64_t a = count == 3 ? 0 : std::uniform_int_distribution<int64_t>(0, count - 4)(random());
    std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
    const float t1 = fraction(random());
    const float t2 = fraction(random());
    const glm::vec3& A = mesh.vertices[static_cast<size_t>(mesh.indices[a])];
    const glm::vec3& B = mesh.vertices[static_cast<size_t>(mesh.indices[a + 1])];
    const glm::vec3& C = mesh.vertices[static_cast<size_t>(mesh.indices[a + 2])];
    const glm::vec3 P = A + (B - A) * t1;
    return P + (C - P) * t2;
}

void UtilProxy::addSkillRadius(engine::GameObject* obj, const glm::vec3& radius1, const glm::vec3& radius2,
                               const glm::vec3& radius3) {
    if (engine::isNull(obj)) return;
    bool anyRadius = !isZero(radius1) || !isZero(radius2) || !isZero(radius3);
    if (auto gizmo = gizmoOf(*obj, anyRadius)) gizmo->update(radius1, radius2, radius3);
}

void UtilProxy::addSkillPath(engine::GameObject* obj, const glm::vec3& p, int32_t index) {
    if (engine::isNull(obj)) return;
    auto gizmo = gizmoOf(*obj, true);
    if (!gizmo) return;
    if (index == 2) gizmo->addPath2(p);
    else gizmo->addPath(p);
}

void UtilProxy::clearSkillPath(engine::GameObject* obj, int32_t index) {
    if (engine::isNull(obj)) return;
    auto gizmo = gizmoOf(*obj, false);
    if (!gizmo) return;
    if (index == 2) gizmo->clearPath2();
    else gizmo->clearPath();
}

}  // namespace util
