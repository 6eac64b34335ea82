#pragma once
// A 3D model (hero, monster, item) shown inside a UI placeholder: the view owns an instance
// of the template "A_P_UIModel_Temp.prefab" (which carries a camera) standing far from the
// game world, loads the model into it, renders the camera into a render texture and shows
// that through an image in the placeholder. It plays actions and reports their end, greys
// the image, rotates the model, binds role parts to the model's bones through the scripts'
// bone functions, and attaches item children at named positions. UIModelManager makes and
// pools the views. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "presentation/modelview/ItemChildren.h"
#include "presentation/modelview/ModelAnimation.h"
#include "engine/ui/UiObjects.h"
#include "resource/handle/AutoRes.h"

namespace presentation {

struct ModelTrans {
    glm::vec3 scale{1.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees
    glm::vec3 position{0.0f};
};

struct PartObject {
    std::shared_ptr<resource::AutoRes> autoRes;
    std::string path;
    std::string bonName;
    std::shared_ptr<engine::GameObject> partObject;
};

// The scripts' bone functions: "gi_bones_foreach" fills a new table with the model's bones
// (the table is opaque here), "gi_bones_bindbone" binds a part to a bone of that table.
struct BoneFunctions {
    std::function<std::shared_ptr<void>(engine::Transform& model)> foreach;
    std::function<void(engine::GameObject& part, const std::string& bonName, const std::shared_ptr<void>& bones)> bindbone;
};

class UIModel : public std::enable_shared_from_this<UIModel> {
public:
    static constexpr const char* modelCommonPath = "Assets/Libraries/Actor/sence/";
    static constexpr const char* templateName = "A_P_UIModel_Temp.prefab";
    static constexpr const char* effectShader = "Custom/UIModel_Effect";
    static constexpr const char* grayedKeyword = "MODEL_GRAYED";

    using ActionCallback = std::function<void()>;  // the scripts' callback with its self table
    using LoadCallback = std::function<void(const std::shared_ptr<engine::GameObject>& model)>;

    struct Settings {
        std::shared_ptr<engine::ui::UiGraph> graph;
        std::string actName;
        ModelTrans model;
        ModelTrans camera;
        ActionCallback actComplete;
        LoadCallback loadComplete;
    };

    // Construction: the template instance, its camera, then init(settings).
    static std::shared_ptr<UIModel> create(int32_t id, std::string modelRes, Settings settings);
    ~UIModel();

    void init(Settings settings);
    void initRes(const std::shared_ptr<resource::AutoRes>& autoRes);
    void play(const std::string& actName, float speed, ActionCallback actCompleteCall);
    // space 0: world; anything else: the model's own.
    void rotateModel(const glm::vec3& axis, float angle, int32_t space);
    void grayed(bool gray);
    void hide(bool disposed);
    void SetUIEffect();
    void setRolePart(const std::string& path, const std::string& bonName);
    void setItemChild(const std::string& path, const std::string& partPos, const glm::vec3& localPos,
                      const glm::vec3& localRot, const glm::vec3& localScale, std::function<void()> callback);
    void clearItemChild() { itemChilds_->clear(); }
    bool setItemChildHighlight(const std::string& partPos, bool state) { return itemChilds_->setHighlight(partPos, state); }
    bool setItemChildOpacity(const std::string& partPos, float opacity) { return itemChilds_->setOpacity(partPos, opacity); }
    // The length of the clip tagged `actName` ("<model>@<tag>"), or -1.
    float getClipTime(const std::string& actName) const;

    // The scripts' bone functions, fetched at the first construction that finds them.
    static void setBoneFunctionSource(std::function<BoneFunctions()> source);

    std::shared_ptr<engine::GameObject> root;
    std::shared_ptr<engine::GameObject> renderModel;
    std::shared_ptr<engine::Camera> renderCamera;
    std::shared_ptr<resource::AutoRes> autoRes;
    ModelTrans modelTrans;
    ModelTrans cameraTrans;
    std::string modelRes;
    int32_t id = 0;

    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return _renderTexture; }
    const std::shared_ptr<engine::ui::UiImage>& image() const { return image_; }
    const std::shared_ptr<engine::ui::UiGraph>& graph() const { return gGraph_; }
    engine::Renderer* modelRenderer() const { return modelRenderer_; }
    bool isGrayed() const { return grayyed_; }
    bool isDisposed() const { return disposed_; }
    const std::map<std::string, PartObject>& parts() const { return parts_; }
    const ItemChildren& itemChildren() const { return *itemChilds_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    // Render textures and images made by views so far (reusing a view must not add to them).
    static size_t renderTexturesCreated();
    static size_t imagesCreated();

private:
    UIModel() = default;
    void construct();
    void createRenderTexture();
    void createImage();
    void updateTrans();
    void updatePart(PartObject& part);
    void ensureBones();
    void actionEnd();

    std::shared_ptr<engine::RenderTexture> _renderTexture;
    std::shared_ptr<engine::ui::UiImage> image_;
    std::shared_ptr<engine::ui::UiGraph> gGraph_;
    int64_t actionTimer_ = 0;  // the end timer of the action playing, in the UI toolkit's timers
    engine::Renderer* modelRenderer_ = nullptr;
    std::shared_ptr<ActionController> animator_;
    std::string actName_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    ActionCallback actCompleteCall_;
    LoadCallback loadCompleteCall_;
    bool grayyed_ = false;
    std::shared_ptr<void> renderModelBones_;
    std::shared_ptr<resource::AutoRes> modelTempAutoRes_;
    std::map<std::string, PartObject> parts_;
    std::map<std::string, PartObject> loadingParts_;
    std::shared_ptr<ItemChildren> itemChilds_ = std::make_shared<ItemChildren>();
    bool disposed_ = false;
};

}  // namespace presentation
