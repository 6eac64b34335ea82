/*
 * Implements the toolbox calls for navigation, the AI trace, objects, the Launcher and haptics,
 * mostly by checking arguments and handing the work to the engine, AiData or Haptics. The state
 * kept here is the Launcher lookup, which setLauncherLookup must set before launcherChild can find
 * anything. The lookup runs afresh for each request, so no Launcher pointer is held between calls.
 */
#include "util/toolbox/HostTool.h"

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/core/Destroy.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "util/device/Haptics.h"
#include "util/toolbox/AiData.h"

namespace util {
namespace {

std::function<engine::Transform*()>& launcherLookup() {
    static std::function<engine::Transform*()> lookup;
    return lookup;
}

// Folds three cases into null: no lookup set, a lookup that finds nothing, and a transform that
// engine::isNull rejects.
engine::Transform* launcher() {
    auto& lookup = launcherLookup();
    engine::Transform* t = lookup ? lookup() : nullptr;
    return engine::isNull(t) ? nullptr : t;
}

bool validLayer(const char* operation, int32_t layer) {
    if (layer >= 0 && layer <= 31) return true;
    engine::Log::warning(fmt::format("HostTool.{}: layer {} is outside 0..31; nothing changed", operation, layer));
    return false;
}

void setLayerChildrenFirst(engine::Transform& t, int32_t layer) {
    for (engine::Transform* child : t.children()) setLayerChildrenFirst(*child, layer);
    t.gameObject()->setLayer(layer);
}

}  // namespace

engine::Transform* HostTool::launcherChild(const std::string& name, bool create, const char* operation) {
    engine::Transform* root = launcher();
    if (!root) {
        engine::Log::warning(fmt::format("HostTool.{}: there is no Launcher", operation));
        return nullptr;
    }
    // Searches direct children only; when several share the name, the first one is returned.
    for (engine::Transform* child : root->children())
        if (child->gameObject()->name() == name) return child;
    // No log here: a caller that needs the child, such as GetFocusCamera, reports its absence
    // itself.
    if (!create) return nullptr;
    auto made = engine::GameObject::create(name);
    made->transform()->setParent(root, false);
    return made->transform();
}

glm::vec3 HostTool::GetAroundPositionOnMesh(const glm::vec3& sourcePos, float maxDistance, int32_t areaMask) {
    engine::NavMeshHit hit;
    return engine::NavMesh::samplePosition(sourcePos, hit, maxDistance, areaMask) ? hit.position : sourcePos;
}

void HostTool::ChangeWriteState(bool canWrite) { AiData::ChangeWriteState(canWrite); }

void HostTool::AddAiStateDic(int32_t gid, int32_t frame, int32_t state, bool result, int32_t do_a) {
    // The number is checked before the cast below, so only -1 to 4 become an AI_STATE. Other
    // values are dropped without a log.
    if (!isDefinedAiState(state) || !AiData::canWrite()) return;
    AiData::AddDic(gid, ACState{frame, static_cast<AI_STATE>(state), result, do_a});
}

// The result can be dropped because writeLog has already logged a failure.
void HostTool::DoFileLogger(int32_t gid) { AiData::writeLog(gid); }

// Unlike SyncLayer and ChangeLayer, this skips a missing object without a warning.
void HostTool::destory(const std::shared_ptr<engine::Object>& object) {
    if (!engine::isNull(object.get())) engine::destroy(object);
}

void HostTool::SyncLayer(engine::GameObject* object, int32_t) {
    if (engine::isNull(object)) {
        engine::Log::warning("HostTool.SyncLayer: no object");
        return;
    }
    // The layer is read once before the walk, so the whole subtree gets the same value.
    setLayerChildrenFirst(*object->transform(), object->layer());
}

void HostTool::ChangeLayer(engine::Transform* transform, int32_t layer) {
    if (engine::isNull(transform)) {
        engine::Log::warning("HostTool.ChangeLayer: no transform");
        return;
    }
    // Checked before the walk starts, so a refused layer leaves no part of the subtree changed.
    if (validLayer("ChangeLayer", layer)) setLayerChildrenFirst(*transform, layer);
}

void HostTool::ExitGame() { engine::Application::quit(); }

engine::Transform* HostTool::GetUIEffectPool() { return launcherChild("UIEffectPool", true, "GetUIEffectPool"); }

engine::Transform* HostTool::GetTransformForLauncher(const std::string& nodeName, bool create) {
    // Returns before the Launcher is looked up, so an empty name neither logs nor creates a
    // nameless child.
    if (nodeName.empty()) return nullptr;
    return launcherChild(nodeName, create, "GetTransformForLauncher");
}

void HostTool::setLauncherLookup(std::function<engine::Transform*()> lookup) { launcherLookup() = std::move(lookup); }

int32_t HostTool::getApplicationNetworkState() {
    // The cast passes the engine enum's numbers on, so the 0, 1 and 2 promised in the header
    // depend on that enum's values.
    return static_cast<int32_t>(engine::Application::internetReachability());
}

void HostTool::HapticsOnOff(bool isHaptics) {
    // Logged whether the switch goes on or off, and the setting is passed on all the same.
    if (!util::Haptics::supported()) engine::Log::error("不支持该机型震动");
    util::Haptics::setEnabled(isHaptics);
}

void HostTool::Vibrate() { util::Haptics::vibrate(); }

void HostTool::Haptics(int32_t hapticsType) { util::Haptics::playPreset(hapticsType); }

void HostTool::TransientHaptic(float intensity, float feel) { util::Haptics::transient(intensity, feel); }

void HostTool::ContinuousHaptic(float duration, float intensity, float feel) {
    util::Haptics::continuous(duration, intensity, feel);
}

void HostTool::StopContinuousHaptic() { util::Haptics::stopContinuous(); }

void HostTool::StopAllHaptics() { util::Haptics::stopAll(); }

bool MacProxy::isEditor() { return engine::Application::isEditor(); }

}  // namespace util
