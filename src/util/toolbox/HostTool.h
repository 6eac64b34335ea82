#pragma once
// The scripts' toolbox of engine conveniences: navigation-mesh sampling, the AI trace
// switches, object layers, utility objects under the Launcher, haptics, reachability and a
// few pass-throughs. Static; main thread only. Calls given no object log a warning and
// change nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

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
