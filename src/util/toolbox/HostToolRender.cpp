// HostTool's fog, shader, opacity, debug-drawing and camera operations.
#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/rig/RigBrain.h"
#include "host/scene/SceneManager.h"
#include "util/toolbox/HostTool.h"

namespace util {
namespace {

// Compared with == against the names of the Launcher's direct children, so case and the space
// matter.
constexpr const char* kFocusCamera = "Focus Camera";
constexpr const char* kBlurShader = "Custom/UIBlur";
// The screen-fade effect on the main camera (the gameplay components' ScreenFade), found by
// its component type name: the toolbox sits below the gameplay library.
constexpr const char* kScreenFade = "ScreenFade";

// The common guard for object arguments: false means the warning is already logged and the caller
// just returns. `what` names the missing thing in that warning.
template <class T>
bool present(const T* object, const char* operation, const char* what = "object") {
    if (!engine::isNull(object)) return true;
    engine::Log::warning(fmt::format("HostTool.{}: no {}; nothing changed", operation, what));
    return false;
}

// The renderer's own material copies, made only when a shared one needs the change, so a
// renderer the call leaves alone stays on its shared materials.
template <class Needs, class Change>
void changeOwnMaterials(engine::Renderer& renderer, Needs needs, Change change) {
    // This pass only reads the shared materials, because calling materials() is what makes the
    // copies. Empty slots are skipped here and below.
    bool any = false;
    for (const auto& shared : renderer.sharedMaterials()) any = any || (shared && needs(*shared));
    if (!any) return;
    // The test is repeated because materials() is not limited to the slots that matched: of two
    // materials where one has "_Opacity", only that one is changed.
    for (const auto& own : renderer.materials())
        if (own && needs(*own)) change(*own);
}

void setScreenFade(engine::GameObject* focusGo, bool on, const char* operation) {
    if (!present(focusGo, operation)) return;
    // Done before the camera lookup, so without a main camera focusGo is still switched and only
    // the fade is left out.
    focusGo->setActive(on);
    auto camera = host::SceneManager::MainCamera();
    if (engine::isNull(camera.get())) {
        engine::Log::warning(fmt::format("HostTool.{}: there is no main camera for the screen fade", operation));
        return;
    }
    // The string_view makes this a comparison of characters, not of pointers. Each matching
    // component is switched; when none matches, nothing is logged.
    for (const auto& effect : camera->gameObject()->getComponents<engine::Behaviour>())
        if (std::string_view(effect->typeName()) == kScreenFade) effect->setEnabled(on);
}

}  // namespace

void HostTool::setSceneFog(float start, float end, const engine::Color& color, engine::FogMode mode, bool on) {
    // Alpha counts too: opaque black (0, 0, 0, 1) gives 1 and is set, while (0, 0, 0, 0) gives 0
    // and keeps the current fog colour. The limit treats a colour vector shorter than about
    // 0.00001 as zero.
    float squared = color.r * color.r + color.g * color.g + color.b * color.b + color.a * color.a;
    if (squared >= 9.9999994e-11f) engine::RenderSettings::setFogColor(color);
    engine::RenderSettings::setFogMode(mode);
    engine::RenderSettings::setFogStartDistance(start);
    engine::RenderSettings::setFogEndDistance(end);
    // Set last, so mode and distances are in place when the fog goes on. They are also stored when
    // `on` is false.
    engine::RenderSettings::setFog(on);
}

void HostTool::setSceneFog(float start, float end, const engine::Color& color, int32_t mode, bool on) {
    if (mode < 1 || mode > 3) {
        engine::Log::warning(fmt::format("HostTool.setSceneFog: fog mode {} is none of 1..3; nothing changed", mode));
        return;
    }
    // The cast selects the FogMode overload; passing the plain number would call this function
    // again without end.
    setSceneFog(start, end, color, static_cast<engine::FogMode>(mode), on);
}

// The opacity is passed on without clamping. A subtree in which no material has the property stays
// unchanged, without a log.
void HostTool::setPrefabOpacity(engine::GameObject* object, float opacity) {
    if (!present(object, "setPrefabOpacity")) return;
    for (const auto& renderer : object->getComponentsInChildren<engine::Renderer>(true))
        changeOwnMaterials(
            *renderer, [](const engine::Material& m) { return m.hasProperty("_Opacity"); },
            [opacity](engine::Material& m) { m.setFloat("_Opacity", opacity); });
}

void HostTool::switchShader(engine::GameObject* object, const std::string& shaderName, bool isChilder) {
    if (!present(object, "switchShader")) return;
    // Looked up before any renderer is touched, so an unknown name cannot leave the subtree half
    // switched.
    auto shader = engine::Shader::find(shaderName);
    if (!shader) {
        engine::Log::warning(fmt::format("HostTool.switchShader: there is no shader \"{}\"; nothing changed", shaderName));
        return;
    }
    // Stays empty when the object has no renderer; the call then ends without a log.
    std::vector<std::shared_ptr<engine::Renderer>> renderers;
    if (isChilder)
        renderers = object->getComponentsInChildren<engine::Renderer>(true);
    else if (auto own = object->getComponent<engine::Renderer>())
        renderers.push_back(std::move(own));
    // Materials are compared by shader name, so a renderer whose shared materials all use that
    // shader gets no copies of its own.
    for (const auto& renderer : renderers)
        changeOwnMaterials(
            *renderer, [&](const engine::Material& m) { return m.shaderName() != shaderName; },
            [&](engine::Material& m) { m.setShader(shader); });
}

void HostTool::setGObjectBlur(engine::ui::UiObject* object) {
    if (!present(object, "setGObjectBlur", "UI object")) return;
    auto shader = engine::Shader::find(kBlurShader);
    if (!shader) {
        engine::Log::warning(fmt::format("HostTool.setGObjectBlur: there is no shader \"{}\"; nothing changed", kBlurShader));
        return;
    }
    // Each call makes a new material, so objects do not share one and a displayMaterial set
    // earlier is replaced.
    object->displayMaterial = std::make_shared<engine::Material>(shader);
}

void HostTool::SetGlobalVector(const std::string& name, const glm::vec4& value) {
    engine::Shader::setGlobalVector(name, value);
}

void HostTool::ShaderGlobalFloat(const std::string& name, float value) { engine::Shader::setGlobalFloat(name, value); }

void HostTool::debugDrawRay(const glm::vec3& start, const glm::vec3& dir, const engine::Color& color) {
    engine::DebugDraw::drawRay(start, dir, color, 10.0f);
}

void HostTool::setUIModelTexture(engine::ui::UiLoader* loader, const std::string& uiUrl) {
    if (present(loader, "setUIModelTexture", "loader")) loader->setUrl(uiUrl);
}

void HostTool::CameraMoveSpeed(float speed) {
    auto camera = host::SceneManager::MainCamera();
    // A missing main camera and a camera without a RigBrain both end in the warning below.
    auto brain = engine::isNull(camera.get()) ? nullptr : camera->gameObject()->getComponent<engine::RigBrain>();
    if (!brain) {
        engine::Log::warning("HostTool.CameraMoveSpeed: the main camera has no camera rig; nothing changed");
        return;
    }
    // The comparison is exact and only spares writing an equal value; even the smallest difference
    // takes effect.
    if (brain->blendTime != speed) brain->blendTime = speed;
}

void HostTool::ChangeDamping(engine::VirtualCamera* camera, float num) {
    if (!present(camera, "ChangeDamping", "virtual camera")) return;
    // With any other kind of body the pointer is null, and the call changes nothing and logs
    // nothing.
    if (auto* body = camera->bodyAs<engine::FramingTransposer>()) body->xDamping = body->yDamping = body->zDamping = num;
}

std::shared_ptr<engine::Camera> HostTool::GetFocusCamera() {
    // Passes false for `create`, since a bare object made here would have no Camera to return.
    // Without a Launcher both the warning from launcherChild and the error below are logged.
    engine::Transform* focus = launcherChild(kFocusCamera, false, "GetFocusCamera");
    auto camera = focus ? focus->gameObject()->getComponent<engine::Camera>() : nullptr;
    if (!camera) engine::Log::error("聚焦相机缺失");
    return camera;
}

// No calls are counted: after several ChangeFocusCamera calls, one RecoverFocusCamera switches
// everything off.
void HostTool::ChangeFocusCamera(engine::GameObject* focusGo) { setScreenFade(focusGo, true, "ChangeFocusCamera"); }

// Switches off rather than restoring: a screen fade that was already enabled before
// ChangeFocusCamera ends up disabled as well.
void HostTool::RecoverFocusCamera(engine::GameObject* focusGo) { setScreenFade(focusGo, false, "RecoverFocusCamera"); }

}  // namespace util
