#pragma once
// Scenes of open bundles, for `Scenes`: found by their entry path (as
// Scenes::getSceneByPath later reports it) or by the scene name the path gives. The
// entry is read, checked and decoded when the load starts, so a damaged scene fails the
// load at once (loadSceneAsync gives null) instead of building half a scene; the frames
// after that pace the load by its size like other bundle reads (bytesPerFrame), and
// activation then builds the objects. Installed on the first bundle open.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/scene/SceneLoader.h"

namespace engine {

class BundleSceneLoader final : public SceneLoader {
public:
    std::optional<SceneInfo> find(std::string_view nameOrPath) override;
    std::unique_ptr<SceneContent> open(const SceneInfo& scene) override;
};

}  // namespace engine
