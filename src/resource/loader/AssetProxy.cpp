#include "resource/loader/AssetProxy.h"

#include "engine/app/Application.h"
#include "resource/loader/AddressableMgr.h"

namespace resource {
namespace {

AssetProxy::PeerLookup& peerLookup() {
    static AssetProxy::PeerLookup lookup;
    return lookup;
}

constexpr const char* kLibraries = "Assets/Libraries/";
constexpr const char* kLevels = "Assets/Libraries/Level/Levels/";

}  // namespace

void AssetProxy::setPeerLookup(PeerLookup lookup) { peerLookup() = std::move(lookup); }

bridge::LuaTable AssetProxy::peerOf(engine::Component* component) {
    if (!component || !peerLookup()) return {};
    return peerLookup()(*component);
}

std::string AssetProxy::sceneAddress(const std::string& name) {
    if (name.find(kLibraries) != std::string::npos) return name;
    return kLevels + name;
}

void AssetProxy::SetLoadingPriority(int level) {
    engine::Application::setBackgroundLoadingPriority(static_cast<engine::ThreadPriority>(level));
}

void AssetProxy::Load(const std::string& name, const bridge::LuaValue& data, const bridge::LuaFunction& func,
                      const bridge::LuaTable& table, const std::shared_ptr<engine::Transform>& trans) {
    AddressableMgr::loadAsset(name, {}, 3, data, table, func, trans, nullptr, {});
}

void AssetProxy::Load(const std::string& name, const bridge::LuaValue& data, const bridge::LuaFunction& func,
                      engine::Component* component, const std::shared_ptr<engine::Transform>& trans) {
    Load(name, data, func, peerOf(component), trans);
}

std::shared_ptr<AutoRes> AssetProxy::LoadSyn(const std::string& name) { return AddressableMgr::loadAsset1(name); }

void AssetProxy::Destroy(const std::shared_ptr<engine::Object>& object) { AddressableMgr::releaseAsset(object); }

void AssetProxy::LoadScene(const std::string& name, const bridge::LuaValue& data, const bridge::LuaTable& table,
                           const bridge::LuaFunction& func) {
    AddressableMgr::loadScene(sceneAddress(name), {}, 0, data, table, func);
}

void AssetProxy::LoadScene(const std::string& name, const bridge::LuaValue& data, engine::Component* component,
                           const bridge::LuaFunction& func) {
    LoadScene(name, data, peerOf(component), func);
}

void AssetProxy::UnloadScene(const std::string& name, const bridge::LuaTable& table, const bridge::LuaFunction& func) {
    AddressableMgr::unloadScene(sceneAddress(name), table, func);
}

}  // namespace resource
