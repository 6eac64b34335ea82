/*
 * Looks for a stored group first and only without one waits for a remote-configuration update,
 * whose variant id is parsed and stored. Both paths end in SetABTestValue, which posts the script
 * call instead of making it directly. With enable() false at init, neither path starts.
 */
#include "platform/services/ABTestProxy.h"

#include <charconv>

#include "engine/log/Log.h"
#include "platform/facade/FacadeState.h"
#include "platform/facade/ServiceBackends.h"
#include "platform/services/Preferences.h"
#include "platform/services/SDKDispatcher.h"

namespace platform {

bool& ABTestProxy::enable() { return FacadeState::current().abEnable; }

void ABTestProxy::setGameTable(std::shared_ptr<ScriptPeer> gameTable) {
    FacadeState::current().gameTable = std::move(gameTable);
}

void ABTestProxy::init() {
    if (!enable()) return;
    const int32_t value = Preferences::GetInt(_ab_key, -1);
    engine::Log::info("abtest1:" + std::to_string(value));
    // -1 stands for no stored group; a stored one is announced again but not rewritten.
    if (value != -1) {
        SetABTestValue(_ab_key, value, false);
        return;
    }
    if (auto remote = ServiceBackends::current().remoteConfig)
        // The service may announce updates on its own thread.
        remote->setUpdateHandler([] { SDKDispatcher::PostTask(&ABTestProxy::MyOnRemoteConfigsUpdateFunction); });
}

void ABTestProxy::MyOnRemoteConfigsUpdateFunction() {
    // Updates may arrive more than once, and a group stored by an earlier one stays.
    if (Preferences::GetInt(_ab_key, -1) != -1) return;
    auto remote = ServiceBackends::current().remoteConfig;
    const std::string variant = remote ? remote->abTestingVariantId() : std::string();
    int32_t parsed = 0;
    const auto [end, error] = std::from_chars(variant.data(), variant.data() + variant.size(), parsed);
    // The whole id must be a number: "7" gives 7, while "7b" or an empty id gives 0.
    if (error != std::errc() || end != variant.data() + variant.size()) parsed = 0;
    SetABTestValue(_ab_key, parsed, true);
}

void ABTestProxy::SetABTestValue(const std::string& key, int32_t value, bool save) {
    if (save) {
        Preferences::SetInt(key, value);
        Preferences::SetString("ab_fun", key);
    }
    SDKDispatcher::PostTask([value] {
        // Looked up when the task runs, so a table set after the post is still found.
        auto table = FacadeState::current().gameTable;
        if (!table) return;
        if (auto call = table->function("OnABTest")) call({std::string(_ab_key), static_cast<double>(value)});
    });
}

}  // namespace platform
