/*
 * Helpers for building and driving a model view: they derive the UI variant's address, place a
 * model, search its subtree for a renderer or camera, and wrap a render texture in a UI image.
 * They keep no state of their own; the time switch reaches animation controllers through
 * ModelAnimation's finder.
 */
#include "presentation/modelview/ModelViewCommon.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/EulerAngles.h"
#include "engine/core/Transform.h"
#include "presentation/modelview/ModelAnimation.h"

namespace presentation {
namespace {

// Depth-first, an object before its children and children in order. An inactive object ends the
// search of its whole subtree, while a disabled component is only passed over. The cast also
// accepts types derived from T.
template <class T>
T* firstActive(engine::GameObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    for (const auto& component : object.componentList())
        if (auto* found = dynamic_cast<T*>(component.get()); found && found->enabled()) return found;
    engine::Transform* transform = object.transform();
    for (int i = 0; i < transform->childCount(); ++i)
        if (auto* found = firstActive<T>(*transform->child(i)->gameObject())) return found;
    return nullptr;
}

}  // namespace

std::string uiVariantAddress(std::string_view address) {
    std::string path(address);
    size_t slash = path.find_last_of("/\\");
    std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the file name alone, so a dot in a directory is no extension: "a.b/hero" gives
    // "a.b/hero_UI". Only the last dot counts: "hero.v2.prefab" gives "hero.v2_UI.prefab".
    size_t dot = file.rfind('.');
    std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
    std::string result = directory.empty() ? stem + "_UI" + extension : directory + "/" + stem + "_UI" + extension;
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

void applyPlacement(engine::Transform& transform, const glm::vec3& position, const glm::vec3& rotation,
                    const glm::vec3& scale) {
    transform.setLocalPosition(position);
    transform.setLocalEulerAngles(rotation);
    transform.setLocalScale(scale);
}

engine::Renderer* firstActiveRenderer(engine::GameObject& object) { return firstActive<engine::Renderer>(object); }
engine::Camera* firstActiveCamera(engine::GameObject& object) { return firstActive<engine::Camera>(object); }

void SetNotTimeScale(engine::Transform* trans, bool b, float speed) {
    if (!trans) return;
    // Looks at this object only, since the recursion below visits each descendant itself. The flag
    // is inverted on the way: `b` true means not unscaled, and `speed` is then ignored.
    if (auto controller = ModelAnimation::find(*trans->gameObject(), false))
        controller->setUnscaledTime(!b, b ? 1.0f : speed);
    for (int i = 0; i < trans->childCount(); ++i) SetNotTimeScale(trans->child(i), b, speed);
}

std::shared_ptr<engine::ui::UiImage> makeModelImage(const std::shared_ptr<engine::Texture>& texture,
                                                    const engine::ui::UiGraph* graph,
                                                    std::shared_ptr<engine::Material> material) {
    auto image = engine::GameObject::create("ModelImage")->addComponent<engine::ui::UiImage>();
    image->setTexture(std::make_shared<engine::ui::UiTexture>(texture));
    image->customMaterial = std::move(material);
    image->touchable = false;
    if (graph) {
        // Copied once; a later resize of the graph does not reach the image from here.
        image->width = graph->width;
        image->height = graph->height;
    }
    return image;
}

}  // namespace presentation
