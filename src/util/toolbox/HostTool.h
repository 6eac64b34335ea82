#pragma once
// The scripts' toolbox of engine conveniences: navigation-mesh sampling, the AI trace
// switches, object layers, utility objects under the Launcher, fog, shader values and
// shader switching, opacity, the focus camera and the rig's blend and damping, haptics,
// reachability and a few pass-throughs. Static; main thread only. Calls given no object,
// a destroyed one or an unknown name log a warning and change nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/ui/UiObjects.h"

namespace util {

class HostTool {
public:
    // --- navigation mesh
    // The nearest mesh point within maxDistance in the areas of areaMask; sourcePos when none.
    static glm::vec3 GetAroundPositionOnMesh(const glm::vec3& sourcePos, float maxDistance, int32_t areaMask);

    // --- AI trace
    static void ChangeWriteState(bool canWrite);
    // Recorded only for a defined AI state while recording is on.
    static void AddAiStateDic(int32_t gid, int32_t frame, int32_t state, bool result, int32_t do_a);
    static void DoFileLogger(int32_t gid);

    // --- objects
    // Destroyed at the end of the frame; none does nothing.
    static void destory(const std::shared_ptr<engine::Object>& object);
    static void BeginSample(const std::string&) {}
    static void EndSample() {}
    // Every object of the subtree gets the object's own layer; `layer` is not used.
    static void SyncLayer(engine::GameObject* object, int32_t layer);
    // Children first, depth first, then the transform's own object. A layer outside 0..31
    // is logged and changes nothing.
    static void ChangeLayer(engine::Transform* transform, int32_t layer);
    static void ExitGame();

    // --- under the Launcher
    static engine::Transform* GetUIEffectPool();
    // None for an empty name; the Launcher's child of that name, made when missing and `create`.
    static engine::Transform* GetTransformForLauncher(const std::string& nodeName, bool create);
    // How the toolbox finds the Launcher's transform (the boot sets it; none until then).
    static void setLauncherLookup(std::function<engine::Transform*()> lookup);
    // The Launcher's child of that name, made when missing and `create`; logs and gives none
    // when there is no Launcher.
    static engine::Transform* launcherChild(const std::string& name, bool create, const char* operation);

    // --- render (HostToolRender.cpp)
    // The colour only when it is not the zero colour; then mode, distances and the switch.
    static void setSceneFog(float start, float end, const engine::Color& color, engine::FogMode mode, bool on);
    // A mode other than 1..3 is logged and changes nothing.
    static void setSceneFog(float start, float end, const engine::Color& color, int32_t mode, bool on);
    // "_Opacity" on the subtree's renderers' own material copies that have it.
    static void setPrefabOpacity(engine::GameObject* object, float opacity);
    // The object's renderer, or every renderer of the subtree when isChilder: each own
    // material copy whose shader has another name gets the shader of that name.
    static void switchShader(engine::GameObject* object, const std::string& shaderName, bool isChilder);
    // A new material of "Custom/UIBlur" for the UI object's display object.
    static void setGObjectBlur(engine::ui::UiObject* object);
    static void SetGlobalVector(const std::string& name, const glm::vec4& value);
    static void ShaderGlobalFloat(const std::string& name, float value);
    // Shown for 10 seconds.
    static void debugDrawRay(const glm::vec3& start, const glm::vec3& dir, const engine::Color& color);
    // The loader shows `uiUrl`; the engine object is not used.
    static void setUIModelTexture(engine::ui::UiLoader* loader, const std::string& uiUrl);

    // --- cameras (HostToolRender.cpp)
    // The default blend time of the main camera's rig brain, when it differs.
    static void CameraMoveSpeed(float speed);
    // With a framing transposer body: its damping on all three axes.
    static void ChangeDamping(engine::VirtualCamera* camera, float num);
    // The camera of the Launcher's child "Focus Camera"; logs "聚焦相机缺失" when none.
    static std::shared_ptr<engine::Camera> GetFocusCamera();
    // Activate (deactivate) focusGo and enable (disable) the main camera's screen fade.
    static void ChangeFocusCamera(engine::GameObject* focusGo);
    static void RecoverFocusCamera(engine::GameObject* focusGo);

    // --- device
    // 0 not reachable, 1 through the carrier's data network, 2 through a local network.
    static int32_t getApplicationNetworkState();
    static void HapticsOnOff(bool isHaptics);
    static void Vibrate();
    static void Haptics(int32_t hapticsType);
    static void TransientHaptic(float intensity, float feel);
    static void ContinuousHaptic(float duration, float intensity, float feel);
    static void StopContinuousHaptic();
    static void StopAllHaptics();
};

// Answers that a desktop tool once gave; on the device they are fixed.
class MacProxy {
public:
    static std::string GetMacAddress() { return {}; }
    static std::string Md5Sum(const std::string&) { return {}; }
    static std::string ReadAllText(const std::string&) { return {}; }
    static bool isEditor();
};

}  // namespace util
