#pragma once
// The four kinds of loader task.
//
// Single: one address. A load-only extension (LoadTypes) loads the asset; anything else is
// instantiated under the given transform (world position not kept).
// Label: every asset of a label. The label "shader" hands its shaders to the cache and
// gives the caller no handle, so it stays loaded for the rest of the run.
// Scene: one scene, always additive; a loaded scene is recorded and reported to the scene
// manager, and the caller is called only on success.
// Lua: one compiled chunk, read synchronously and never released (reading it again is
// served by the same request).
#include "content/request/Request.h"
#include "resource/loader/AddressTask.h"

namespace resource {

class AddressSingleTask final : public AddressBaseTask {
public:
    std::optional<std::string> load(LoadArguments&& arguments) override;
    // The same through the synchronous forms: completes within the call. For an asset that
    // Asset::canLoadAtOnce, so that nothing blocks on a bundle.
    void loadNow(LoadArguments&& arguments);

private:
    // Keeps the arguments; true for a load-only address, false for one to instantiate.
    bool take(LoadArguments&& arguments, std::shared_ptr<engine::Transform>& trans);
    // A missing request (the address is not in the catalogue) completes as a failure.
    void onCompleted(const std::shared_ptr<content::Request>& request, bool plainAsset);
};

class AddressMulTask final : public AddressBaseTask {
public:
    std::optional<std::string> load(LoadArguments&& arguments) override;

private:
    void onCompleted(const std::shared_ptr<content::Request>& request);
    void cacheShaders(content::Request& request);
};

class AddressSceneTask final : public AddressBaseTask {
public:
    std::optional<std::string> load(LoadArguments&& arguments) override;

private:
    void onCompleted(const std::shared_ptr<content::Request>& request);
};

class AddressLuaTask final : public AddressBaseTask {
public:
    std::optional<std::string> load(LoadArguments&& arguments) override;
};

}  // namespace resource
