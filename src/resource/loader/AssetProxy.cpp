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

void AssetProxy::Load(std::string_view name, bridge::LuaValue data, bridge::LuaFunction func, bridge::LuaTable table,
                      std::shared_ptr<engine::Transform> trans) {
    AddressableMgr::loadAsset({.address = name,
                               .mode = 3,
                               .data = std::move(data),
                               .table = std::move(table),
                               .func = std::move(func),
                               .trans = std::move(trans)});
}

void AssetProxy::Load(std::string_view name, bridge::LuaValue data, bridge::LuaFunction func,
                      engine::Component* component, std::shared_ptr<engine::Transform> trans) {
    Load(name, std::move(data), std::move(func), peerOf(component), std::move(trans));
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
