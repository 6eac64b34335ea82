#pragma once
// Dresses one skeleton (a hierarchy of bone transforms) with separately loaded parts. Each
// part is loaded by address, put under the skeleton root and its skinned meshes rebound to
// the skeleton's bones by name (Combine). The wanted visibility and colour of each part
// name are kept (SkinData) and applied to every object that later wears that name.
//
// Parts move between three places: loading, on the character (_skinDics) and parked in the
// shared PartPool. Taking a part off or replacing it parks it; remove() releases the parts
// on the character; a load that completes after remove() is released at once. A part whose
// object is not known to the pool (no recorded address) is released rather than lost.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "resource/handle/AutoRes.h"
#include "presentation/character/SkinData.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace presentation {

class CharacterSkinSystem : public std::enable_shared_from_this<CharacterSkinSystem> {
public:
    // Part name → address, in the order the parts are requested.
    using PartConfig = std::vector<std::pair<std::string, std::string>>;

    void init(const std::shared_ptr<engine::GameObject>& skeleton, const std::optional<PartConfig>& partCfg,
              bool isRenderModel);
    void init(const std::shared_ptr<engine::GameObject>& skeleton, const std::optional<PartConfig>& partCfg) {
        init(skeleton, partCfg, _isRenderIModel);
    }

    // Records `visible`, then puts on the part at `newPartPath`: from the pool at once when
    // one is parked there, else once it has loaded. The part now on stays until then.
    void changeSkin(const std::string& part, const std::string& newPartPath, int32_t visible);
    void removeSkin(const std::string& part);
    void visibleSkin(const std::string& part, int32_t visible);
    bool getSkinVisible(const std::string& part) const;
    std::shared_ptr<engine::GameObject> getSkin(const std::string& part) const;
    // The colour goes to "_MainColor" of the first active renderer's material `index`
    // (first form: material 0, colorIndex untouched), on the renderer's own instance.
    void setSkinColor(const std::string& part, const engine::Color& color);
    void setSkinColor(const std::string& part, const engine::Color& color, int32_t index);
    void remove();
    void skinResult();

    static std::shared_ptr<resource::AutoRes> findPartPool(const std::string& newPartPath);
    static void addPartPool(const std::string& newPartPath, std::shared_ptr<resource::AutoRes> pool);

    // Rebinds the bones of the skinned meshes of `part` (none: nothing) to the skeleton's.
    void Combine(engine::Transform* root, const std::string* part);

    // The load completion: puts the part in `handle` on as `part`.
    void loadPartComplete(std::shared_ptr<resource::AutoRes> handle, const std::string& part,
                          const std::string& address);

    bool invalid = false;
    std::shared_ptr<engine::GameObject> skeletonRoot() const { return _skeletonRoot; }
    bool isRenderModel() const { return _isRenderIModel; }
    const SkinData* skinData(std::string_view part) const;
    // Loads asked for and not completed yet.
    int32_t loadsInFlight() const { return loadsInFlight_; }

private:
    void requestPart(const std::string& part, const std::string& address);
    SkinData& dataOf(const std::string& part);
    void applyColor(engine::GameObject& object, const engine::Color& color, int32_t index);
    // Parks a handle under the address recorded for its object, or releases it.
    static void parkOrRelease(std::shared_ptr<resource::AutoRes> handle);

    std::map<std::string, std::shared_ptr<resource::AutoRes>, std::less<>> _skinDics;
    std::map<std::string, SkinData, std::less<>> _skinData;
    std::shared_ptr<engine::GameObject> _skeletonRoot;
    std::vector<std::weak_ptr<engine::Transform>> _skeletons;
    bool _isRenderIModel = false;

    // The first bone of each name among _skeletons, and scratch lists reused by Combine.
    std::unordered_map<std::string, std::weak_ptr<engine::Transform>> bonesByName_;
    std::vector<engine::SkinnedMeshRenderer*> renderersScratch_;
    std::vector<engine::Transform*> bonesScratch_;
    int32_t loadsInFlight_ = 0;
};

}  // namespace presentation
