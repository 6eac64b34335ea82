/*
 * Builds a view in two stages: create() sets up the template stage, render texture and image at
 * once, and initRes() fits the model in when its load arrives, so much of the code must cope with
 * having no model yet. init() also serves a view taken back from the pool and remakes the texture
 * or image only when they no longer fit the placeholder. Role parts load separately and may arrive
 * before or after the model; updatePart() attaches them once both exist. hide(false) keeps these
 * resources for another init(), while hide(true) lets them go and makes late loads drop their
 * handles.
 */
#include "presentation/modelview/UIModel.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Destroy.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Shader.h"
#include "engine/ui/UiTimers.h"
#include "engine/ui/UiToolkit.h"
#include "presentation/character/LauncherObject.h"
#include "presentation/character/ModelLayers.h"
#include "presentation/character/PartPool.h"
#include "presentation/modelview/ModelViewCommon.h"
#include "presentation/modelview/UIModelState.h"
#include "resource/loader/AddressableMgr.h"

namespace presentation {
namespace {

std::function<BoneFunctions()>& boneFunctionSource() {
    static std::function<BoneFunctions()> source;  // configuration set by the bindings
    return source;
}

// The parent of the stages is shared through UIModelState and made on first use, and again if it
// has been destroyed. Its height of 1000 is set after parenting, so it is relative to the launcher
// when there is one.
engine::Transform* modelObjectsTransform() {
    auto& objects = UIModelState::current().modelObjects;
    if (!objects || objects->isDestroyed()) {
        objects = engine::GameObject::create("ModelObjects");
        if (auto* launcher = launcherTransform()) objects->transform()->setParent(launcher, false);
        objects->transform()->setLocalPosition({0.0f, 1000.0f, 0.0f});
    }
    return objects->transform();
}

bool alive(const std::shared_ptr<engine::GameObject>& object) { return object && !object->isDestroyed(); }

// The toolkit goes after the views; a view let go of later has no timer left to remove.
void removeTimer(int64_t& id) {
    if (id && engine::ui::UiToolkit::running()) engine::ui::UiTimers::remove(id);
    id = 0;
}

}  // namespace

void UIModel::setBoneFunctionSource(std::function<BoneFunctions()> source) { boneFunctionSource() = std::move(source); }

size_t UIModel::renderTexturesCreated() { return UIModelState::current().renderTexturesCreated; }
size_t UIModel::imagesCreated() { return UIModelState::current().imagesCreated; }

// The shared_ptr must own the view before construct() runs, since weak_from_this() yields an empty
// pointer until then. The id must be set first as well, because construct() derives the stage's
// name and position from it.
std::shared_ptr<UIModel> UIModel::create(int32_t id, std::string modelRes, Settings settings) {
    std::shared_ptr<UIModel> view(new UIModel());
    view->id = id;
    view->modelRes = std::move(modelRes);
    view->construct();
    view->init(std::move(settings));
    return view;
}

UIModel::~UIModel() = default;

void UIModel::construct() {
    std::weak_ptr<UIModel> self = weak_from_this();
    // The view owns itemChilds_, so capturing a strong pointer here would make a cycle that keeps
    // both alive. The model is looked up at each call and is null until initRes() has stored one.
    itemChilds_->model = [self]() -> engine::GameObject* {
        auto view = self.lock();
        return view && alive(view->renderModel) ? view->renderModel.get() : nullptr;
    };
    engine::Transform* objects = modelObjectsTransform();
    modelTempAutoRes_ = resource::AddressableMgr::loadAsset1(std::string(modelCommonPath) + templateName);
    root = partObject(modelTempAutoRes_);
    if (!root) root = engine::GameObject::create(templateName);  // missing content: an empty stage
    root->setName("UIModel_" + std::to_string(id));
    root->transform()->setParent(objects, false);
    // Stages are spread along the right axis by id, 10 units apart: id 3 stands at 30, id 4 at 40.
    root->transform()->setLocalPosition(root->transform()->right() * static_cast<float>(id) * 10.0f);
    if (engine::Camera* camera = firstActiveCamera(*root)) {
        renderCamera = std::static_pointer_cast<engine::Camera>(camera->shared_from_this());
        // The camera draws the UI model layer alone, which is why initRes() and setRolePart() move
        // what they load onto that layer.
        renderCamera->cullingMask = 1 << ModelLayers::uiModel();
        renderCamera->clearFlags = engine::CameraClearFlags::SolidColor;
        renderCamera->backgroundColor = {1, 1, 1, 1};
        renderCamera->farClipPlane = 10;
    }
    auto& state = UIModelState::current();
    // The result is kept if either function is present, so users of boneFunctions must test the
    // one they call. If both are empty nothing is stored, and the next construction asks the
    // source again.
    if (!state.boneFunctions && boneFunctionSource()) {
        BoneFunctions functions = boneFunctionSource()();
        if (functions.foreach || functions.bindbone) state.boneFunctions = std::move(functions);
    }
}

// Runs for a new view and for each reuse from the pool. On a new view there is no model or
// animator yet, so updateTrans() places just the camera and play() just stores the callback;
// initRes() repeats both calls after the load.
void UIModel::init(Settings settings) {
    modelTrans = settings.model;
    cameraTrans = settings.camera;
    actCompleteCall_ = std::move(settings.actComplete);
    loadCompleteCall_ = std::move(settings.loadComplete);
    actName_ = settings.actName;
    // The texture size is the placeholder's size cut to whole pixels, so a width of 256.7 gives
    // 256, and without a placeholder both are 0.
    width_ = settings.graph ? static_cast<int32_t>(settings.graph->width) : 0;
    height_ = settings.graph ? static_cast<int32_t>(settings.graph->height) : 0;
    if (width_ <= 0 || height_ <= 0)
        engine::Log::warning("UIModel " + std::to_string(id) + ": the placeholder is " + std::to_string(width_) + " x " +
                             std::to_string(height_) + "; the model is not drawn");
    // A reused view keeps its texture when the size is unchanged. This comes before the image step
    // because the image wraps _renderTexture.
    if (!_renderTexture || _renderTexture->width() != width_ || _renderTexture->height() != height_)
        createRenderTexture();
    // An image destroyed with a placeholder's tree is made again; one of a texture made
    // again for a new size wraps the new one.
    if (settings.graph != gGraph_ || !image_ || image_->isDisposed() || image_->isDestroyed())
        createImage();
    else if (image_->texture() != _renderTexture)
        image_->setTexture(std::make_shared<engine::ui::UiTexture>(_renderTexture));
    // hide() took the image out of its parent, so it is handed to the placeholder again even when
    // neither was remade.
    if (settings.graph) {
        image_->width = settings.graph->width;
        image_->height = settings.graph->height;
        settings.graph->setNativeObject(image_);
    }
    gGraph_ = std::move(settings.graph);
    updateTrans();
    if (alive(root) && !root->activeSelf()) root->setActive(true);
    play(actName_, 1, actCompleteCall_);
}

// Releases the previous texture and points the camera at the new one; without that last step the
// camera would go on rendering into the released texture.
void UIModel::createRenderTexture() {
    if (_renderTexture) _renderTexture->release();
    _renderTexture = std::make_shared<engine::RenderTexture>(width_, height_, 32, engine::TextureFormat::ARGB64);
    _renderTexture->setAntiAliasing(1);
    _renderTexture->setFilterMode(engine::FilterMode::Bilinear);
    _renderTexture->create();
    ++UIModelState::current().renderTexturesCreated;
    if (renderCamera) renderCamera->targetTexture = _renderTexture;
}

void UIModel::createImage() {
    if (image_) image_->dispose();
    auto material = std::make_shared<engine::Material>(engine::Shader::findOrAdd(effectShader));
    image_ = makeModelImage(_renderTexture, nullptr, std::move(material));
    ++UIModelState::current().imagesCreated;
    // The new material starts without the keyword, so a grey state set earlier is carried over
    // here.
    if (grayyed_) image_->customMaterial->enableKeyword(grayedKeyword);
}

// Each half is skipped while its object is missing, so this can be called before the model has
// loaded.
void UIModel::updateTrans() {
    if (alive(renderModel) && alive(root)) {
        renderModel->transform()->setParent(root->transform(), false);
        applyPlacement(*renderModel->transform(), modelTrans.position, modelTrans.rotation, modelTrans.scale);
    }
    if (renderCamera && !renderCamera->isDestroyed())
        applyPlacement(*renderCamera->transform(), cameraTrans.position, cameraTrans.rotation, cameraTrans.scale);
}

// Completes the view once the model's load ends. The handle is kept in autoRes until hide(true)
// disposes it; if the view was disposed during the load, the handle is disposed here instead.
void UIModel::initRes(const std::shared_ptr<resource::AutoRes>& handle) {
    auto object = partObject(handle);
    if (disposed_) {
        if (handle) handle->Dispose();
        return;
    }
    if (!object) return;
    autoRes = handle;
    renderModel = object;
    ModelLayers::setLayerRecursively(*object, ModelLayers::uiModel());
    animator_ = ModelAnimation::find(*object, false);
    updateTrans();
    modelRenderer_ = firstActiveRenderer(*object);
    // Parts that finished loading before the model could not be attached then and have been
    // waiting in parts_.
    for (auto& [path, part] : parts_) updatePart(part);
    grayed(grayyed_);
    play(actName_, 1, actCompleteCall_);
    ensureBones();
    SetNotTimeScale(object->transform(), false, 1);
    // Called last, so the callback receives a model that is already placed, with its waiting parts
    // attached and its action started.
    if (loadCompleteCall_) loadCompleteCall_(renderModel);
}

// Makes the bone table once per view and keeps it until disposal; calls made before the model or
// the foreach function exists do nothing, so a later call can still succeed.
void UIModel::ensureBones() {
    auto& functions = UIModelState::current().boneFunctions;
    if (renderModelBones_ || !functions || !functions->foreach || !alive(renderModel)) return;
    renderModelBones_ = functions->foreach(*renderModel->transform());
}

// The callback is stored even when nothing can be played yet, which lets initRes() pass it on once
// the animator exists.
void UIModel::play(const std::string& actName, float speed, ActionCallback actCompleteCall) {
    actCompleteCall_ = std::move(actCompleteCall);
    if (!animator_ || !animator_->isAlive() || actName.empty()) return;
    animator_->setSpeed(speed);
    animator_->crossFade(actName, 0.1f);
    if (!actCompleteCall_) return;
    // A name that matches no clip tag gives -1: the cross-fade is still requested, but no end
    // timer is set.
    float length = getClipTime(actName);
    if (length <= 0 || (actionTimer_ && engine::ui::UiTimers::exists(actionTimer_))) return;
    // The timer holds a weak pointer, so a pending action does not keep the view alive.
    std::weak_ptr<UIModel> self = weak_from_this();
    actionTimer_ = engine::ui::UiTimers::callLater(length, [self] {
        if (auto view = self.lock()) view->actionEnd();
    });
}

// Compares the text between the first '@' and the next one, or the end of the name. For
// "hero@run@2" the first is at 4 and the next at 8, so the 3 characters from 5, "run", are
// compared; names without '@' are skipped.
float UIModel::getClipTime(const std::string& actName) const {
    if (!animator_) return -1;
    for (const auto& [name, length] : animator_->clips()) {
        size_t at = name.find('@');
        if (at == std::string::npos) continue;
        size_t next = name.find('@', at + 1);
        if (name.compare(at + 1, next == std::string::npos ? std::string::npos : next - at - 1, actName) == 0)
            return length;
    }
    return -1;
}

void UIModel::actionEnd() {
    // Clears the id before the callback, since play() sets no timer while actionTimer_ names an
    // existing one.
    removeTimer(actionTimer_);
    if (actCompleteCall_) actCompleteCall_();
}

void UIModel::rotateModel(const glm::vec3& axis, float angle, int32_t space) {
    // A zero axis has no direction, and normalizing it would divide by zero.
    if (!alive(renderModel) || glm::length(axis) == 0.0f) return;
    engine::Transform& transform = *renderModel->transform();
    // The order of the product picks the space: the turn on the left is about world axes, on the
    // right about the model's own.
    glm::quat turn = glm::angleAxis(glm::radians(angle), glm::normalize(axis));
    if (space == 0)
        transform.setRotation(turn * transform.rotation());
    else
        transform.setLocalRotation(transform.localRotation() * turn);
}

void UIModel::grayed(bool gray) {
    grayyed_ = gray;
    if (!image_ || !image_->customMaterial) return;
    if (gray)
        image_->customMaterial->enableKeyword(grayedKeyword);
    else
        image_->customMaterial->disableKeyword(grayedKeyword);
}

void UIModel::SetUIEffect() {
    if (image_) image_->blendMode = engine::ui::BlendMode::Add;
}

// A part already loaded is only offered to updatePart() again; otherwise it waits in loadingParts_
// until its load ends and then moves to parts_.
void UIModel::setRolePart(const std::string& path, const std::string& bonName) {
    if (auto known = parts_.find(path); known != parts_.end()) {
        updatePart(known->second);
        return;
    }
    if (loadingParts_.count(path)) return;  // its load is in flight already
    // Entered before the request, because the callback finds the part by its path here and drops
    // the handle if the entry is gone.
    loadingParts_[path] = PartObject{nullptr, path, bonName, nullptr};
    std::weak_ptr<UIModel> self = weak_from_this();
    resource::AddressableMgr::loadAsset(
        {.address = uiVariantAddress(path),
         .action = [self, path](const std::shared_ptr<resource::AutoRes>& handle, const std::any&) {
             auto view = self.lock();
             auto pending = view ? view->loadingParts_.find(path) : decltype(view->loadingParts_.end()){};
             // With no view left, the first test ends the condition before the placeholder
             // iterator is compared.
             if (!view || view->disposed_ || pending == view->loadingParts_.end()) {
                 if (handle) handle->Dispose();
                 return;
             }
             PartObject part = std::move(pending->second);
             view->loadingParts_.erase(pending);
             auto object = partObject(handle);
             if (!object) return;
             part.autoRes = handle;
             ModelLayers::setLayerRecursively(*object, ModelLayers::uiModel());
             part.partObject = object;
             view->updatePart(view->parts_[path] = std::move(part));
         }});
}

void UIModel::updatePart(PartObject& part) {
    if (!alive(part.partObject) || !alive(renderModel)) return;
    // Done before parenting, so that a table made here is taken from the model without this part
    // beneath it.
    ensureBones();
    engine::Transform* transform = part.partObject->transform();
    // A part already under the model is left alone, so repeated calls neither reset its transform
    // nor bind it twice.
    if (transform->parent() == renderModel->transform()) return;
    transform->setParent(renderModel->transform(), false);
    transform->setLocalPosition(glm::vec3(0.0f));
    transform->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform->setLocalScale(glm::vec3(1.0f));
    auto& functions = UIModelState::current().boneFunctions;
    if (functions && functions->bindbone) functions->bindbone(*part.partObject, part.bonName, renderModelBones_);
}

void UIModel::setItemChild(const std::string& path, const std::string& partPos, const glm::vec3& localPos,
                           const glm::vec3& localRot, const glm::vec3& localScale, std::function<void()> callback) {
    itemChilds_->set(path, partPos, localPos, localRot, localScale, std::move(callback));
}

// hide(false) deactivates the stage and detaches the image but keeps model, texture and image for
// the next init(). hide(true) is final: the view's resources are released and isDisposed() stays
// true.
void UIModel::hide(bool disposed) {
    if (!disposed) {
        if (alive(root)) root->setActive(false);
    } else {
        // Loads still in flight test this flag when they arrive and dispose their handles instead
        // of filling the view.
        disposed_ = true;
        removeTimer(actionTimer_);
        renderCamera.reset();
        renderModel.reset();
        if (autoRes) autoRes->Dispose();
        autoRes.reset();
        modelTrans = {};
        cameraTrans = {};
        if (_renderTexture) _renderTexture->release();
        _renderTexture.reset();
        if (alive(root)) engine::destroy(root);
        root.reset();
        if (modelTempAutoRes_) modelTempAutoRes_->Dispose();
        modelTempAutoRes_.reset();
        for (auto& [path, part] : parts_) {
            if (alive(part.partObject)) part.partObject->setActive(false);
            if (part.autoRes) part.autoRes->Dispose();
        }
        parts_.clear();
        loadingParts_.clear();
        itemChilds_->dispose();
        renderModelBones_.reset();
    }
    if (!image_) {
        gGraph_.reset();
        return;
    }
    image_->removeFromParent();
    if (!disposed) return;  // kept for the placeholder's next show: reopening makes no image
    image_->dispose();
    image_.reset();
    gGraph_.reset();
}

}  // namespace presentation
