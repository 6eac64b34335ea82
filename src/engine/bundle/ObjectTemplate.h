#pragma once
// An object template (a prefab): a tree of game objects with their components, kept
// detached, from which instances are copied under a parent. Destroying the template
// destroys its tree; instances made from it live on.
#include <memory>

#include "engine/bundle/Asset.h"

namespace engine {

class GameObject;
class Transform;

class ObjectTemplate final : public Asset {
public:
    ObjectTemplate(std::string name, std::shared_ptr<GameObject> root) : Asset(std::move(name)), root_(std::move(root)) {}
    const char* typeName() const override { return "ObjectTemplate"; }
    bool isObjectTemplate() const override { return true; }

    // The template's own root: copy it (instantiate), never parent or change it.
    const std::shared_ptr<GameObject>& root() const { return root_; }
    // A copy under `parent` (engine::instantiate); null once the template is destroyed.
    std::shared_ptr<GameObject> instantiate(Transform* parent = nullptr, bool worldPositionStays = false) const;

private:
    void releaseContent() override;

    std::shared_ptr<GameObject> root_;
};

}  // namespace engine
