#pragma once
// Remote configuration of our own: a JSON object of values fetched over HTTP from a URL (the
// last good answer cached in the data directory) or read from a file, over the defaults of
// the services file. A server that is down, slow or answers garbage leaves the cached values,
// else the defaults. The fetch never waits in a frame: frame() looks at it once per frame.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/services/RemoteConfigService.h"

namespace engine {
class WebRequest;
}

namespace platform {

struct RemoteConfigSettings {
    std::string url;
    std::string file;
    std::map<std::string, std::string> defaults;
    std::string abTestingVariantId;
    double timeoutSeconds = 10;
};

class RemoteConfigBackend final : public RemoteConfigService {
public:
    RemoteConfigBackend(RemoteConfigSettings settings, std::string cachePath);
    ~RemoteConfigBackend() override;

    void checkDependencies(std::function<void(bool)> answer) override { answer(true); }
    void fetchAndActivate(std::function<void(bool)> answer) override;
    std::optional<std::string> value(const std::string& key) const override;
    std::string abTestingVariantId() const override { return settings_.abTestingVariantId; }
    void setUpdateHandler(std::function<void()> handler) override { updated_ = std::move(handler); }

    void frame();

    // The values of a JSON object as texts (numbers in their shortest form, booleans as
    // "true"/"false"); false for anything else.
    static bool parseValues(const std::string& json, std::map<std::string, std::string>& values);

private:
    void finish(bool fetched, const std::string& body);

    RemoteConfigSettings settings_;
    std::string cachePath_;
    std::map<std::string, std::string> active_;
    std::shared_ptr<engine::WebRequest> request_;
    std::function<void(bool)> answer_;
    std::function<void()> updated_;
    bool fileFetchPending_ = false;
};

}  // namespace platform
