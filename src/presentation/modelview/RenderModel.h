#pragma once
// A dressed character shown inside a UI placeholder: the model is loaded from the address
// the scripts give, dressed through SkinManager under this view's id, and drawn by an
// orthographic camera of its own into a temporary render texture that an image shows.
// Skin changes and colours asked for before the model arrives are held and applied then; a
// weapon can be attached to a named bone; item children work as in the UI model views.
// Made and disposed by the scripts; a model that arrives after dispose() is released.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "presentation/character/CharacterSkinSystem.h"
#include "presentation/character/SkinData.h"
#include "presentation/modelview/ItemChildren.h"
#include "presentation/modelview/ModelAnimation.h"
#include "engine/ui/UiObjects.h"

namespace presentation {

class RenderModel : public std::enable_shared_from_this<RenderModel> {
public:
    static constexpr int32_t kFirstId = 1000000000;

    static std::shared_ptr<RenderModel> create(std::shared_ptr<engine::ui::UiGraph> gGraph, const glm::vec3& modelPos,
                                               const glm::vec3& modelRota, const glm::vec3& modelScale,
                                               const glm::vec3& cameraPos, const glm::vec3& cameraRota,
                                               int32_t rotatMode);
    ~RenderModel();

    void show(const std::string& path, const std::optional<CharacterSkinSystem::PartConfig>& partData);
    void changeSkin(const std::string& part, const std::string& newPath);
    void setSkinColor(const std::string& part, const engine::Color& color);
    void setSkinColor(const std::string& part, const engine::Color& color, int32_t index);
    void removeSkin(const std::string& part);
    void playAni(const std::string& aniName);
    void hide();
    void dispose();
    bool IsDispose() const { return _isDisposed; }
    engine::Transform* GetWeaponBone(const std::string& boneName);
    bool IsWeaponSame(const std::string& weaponName) const;
    void UpdateWeapon(const std::shared_ptr<resource::AutoRes>& autoRes);
    bool ShowHideWeapon(bool isShow);
    std::shared_ptr<engine::GameObject> getskinobj() const { return _skinTarget; }
    void SetUIEffect();
    void setItemChild(const std::string& path, const std::string& partPos, const glm::vec3& localPos,
                      const glm::vec3& localRot, const glm::vec3& localScale, int32_t rotatMode,
                      std::function<void()> callback);
    void clearItemChild() { itemChilds_->clear(); }
    void disposeItemChild() { itemChilds_->dispose(); }
    bool setItemChildHighlight(const std::string& partPos, bool state) { return itemChilds_->setHighlight(partPos, state); }
    bool setItemChildOpacity(const std::string& partPos, float opacity) { return itemChilds_->setOpacity(partPos, opacity); }

    int32_t modelId() const { return _modelId; }
    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return _renderTexture; }
    const std::shared_ptr<engine::ui::UiImage>& image() const { return _image; }
    const std::shared_ptr<engine::Camera>& camera() const { return _camera; }
    const std::shared_ptr<engine::GameObject>& modelRoot() const { return _modelRoot; }
    bool isHidden() const { return _isHide; }
    int32_t rotatMode() const { return _rotatMode; }
    const std::map<std::string, SkinData, std::less<>>& waitingSkins() const { return _waitSkinDic; }
    const ItemChildren& itemChildren() const { return *itemChilds_; }

    // The layers these views' cameras see.
    static int uiModelLayer();
    static int trap();
    // The id counter (the last id given), for tests of its wrap.
    static void setLastId(int32_t id);

private:
    RenderModel() = default;
    void construct();
    void loadComplete(const std::shared_ptr<resource::AutoRes>& handle);
    SkinData& waiting(const std::string& part);

    std::shared_ptr<engine::ui::UiGraph> _gGraph;
    int32_t _modelId = 0;
    std::shared_ptr<engine::RenderTexture> _renderTexture;
    std::shared_ptr<engine::ui::UiImage> _image;
    glm::vec3 _modelScale{1.0f}, _modelRotation{0.0f}, _modelPosition{0.0f};
    glm::vec3 _cameralRotation{0.0f}, _cameralPosition{0.0f};
    std::shared_ptr<resource::AutoRes> _autoRes;
    bool _isDisposed = false;
    bool _isHide = false;
    std::optional<CharacterSkinSystem::PartConfig> _partData;
    std::shared_ptr<engine::Camera> _camera;
    std::shared_ptr<engine::GameObject> _modelRoot;
    std::shared_ptr<engine::GameObject> _skinTarget;
    std::shared_ptr<ActionController> _animator;
    std::string _animatorName;
    std::string _playAniName;
    int32_t _rotatMode = 0;
    std::map<std::string, SkinData, std::less<>> _waitSkinDic;
    std::weak_ptr<engine::Transform> weaponBone;
    std::shared_ptr<resource::AutoRes> weaponAuto;
    std::shared_ptr<ItemChildren> itemChilds_ = std::make_shared<ItemChildren>();
};

}  // namespace presentation
