/*
 * Passes the scripts' calls straight on to AddressableMgr and holds no state of its own; scene
 * loads and unloads run the name through the same sceneAddress step, so a level loaded by its
 * short name can be unloaded by its full address.
 */
#include "resource/loader/AssetProxy.h"

#include "engine/app/Application.h"
#include "resource/loader/AddressableMgr.h"

namespace resource {
namespace {

constexpr const char* kLibraries = "Assets/Libraries/";
constexpr const char* kLevels = "Assets/Libraries/Level/Levels/";

}  // namespace

std::string AssetProxy::sceneAddress(const std::string& name) {
    // The folder may stand anywhere in the name, not just at its start. Because kLevels contains
    // it too, mapping an address a second time leaves it unchanged.
    if (name.find(kLibraries) != std::string::npos) return name;
    return kLevels + name;
}

void AssetProxy::SetLoadingPriority(int level) {
    engine::Application::setBackgroundLoadingPriority(static_cast<engine::ThreadPriority>(level));
}

void AssetProxy::Load(std::string_view name, LoadCallback callback, std::shared_ptr<engine::Transform> trans) {
    AddressableMgr::loadAsset({.address = name, .mode = 3, .callback = std::move(callback), .trans = std::move(trans)});
}

std::shared_ptr<AutoRes> AssetProxy::LoadSyn(const std::string& name) { return AddressableMgr::loadAsset1(name); }

void AssetProxy::Destroy(const std::shared_ptr<engine::Object>& object) { AddressableMgr::releaseAsset(object); }

void AssetProxy::LoadScene(const std::string& name, LoadCallback callback) {
    AddressableMgr::loadScene(sceneAddress(name), {}, 0, std::move(callback));
}

void AssetProxy::UnloadScene(const std::string& name, std::function<void()> unloaded) {
    AddressableMgr::unloadScene(sceneAddress(name), std::move(unloaded));
}

}  // namespace resource
