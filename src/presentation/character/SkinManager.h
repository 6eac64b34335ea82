#pragma once
// One CharacterSkinSystem per character id: the static front the scripts and the model
// views dress characters through. Every operation on an unknown id does nothing (false or
// none). State is a part of presentation::CharacterRuntime; main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "presentation/character/CharacterSkinSystem.h"

namespace presentation {

class SkinManager {
public:
    using PartConfig = CharacterSkinSystem::PartConfig;

    // A new character under `gid` (one already there is replaced, not removed).
    static void init(int32_t gid, const std::shared_ptr<engine::GameObject>& skeleton,
                     const std::optional<PartConfig>& partCfg, bool isRenderModel);
    // The skeleton is the object of the handle `autoRes`.
    static void init(int32_t gid, const std::shared_ptr<resource::AutoRes>& autoRes,
                     const std::optional<PartConfig>& partCfg, bool isRenderModel);

    static void changeSkin(int32_t gid, const std::string& part, const std::string& newPartPath, int32_t visible,
                           bool del);
    static void visibleSkin(int32_t gid, const std::string& part, int32_t visible);
    static void removeSkin(int32_t gid, const std::string& part);
    static std::shared_ptr<engine::GameObject> getSkin(int32_t gid, const std::string& part);
    static bool getSkinVisible(int32_t gid, const std::string& part);
    static void setSkinColor(int32_t gid, const std::string& part, const engine::Color& color);
    static void setSkinColor(int32_t gid, const std::string& part, const engine::Color& color, int32_t index);
    static void remove(int32_t gid);

    static std::shared_ptr<CharacterSkinSystem> find(int32_t gid);
    static size_t count();
};

}  // namespace presentation
