/*
 * Turns tree records into live objects in one forward pass, which works because parents are listed
 * before their children. Templates and scenes share that pass and differ only in the callback that
 * makes a root: detached for a template, GameObject::create for a scene. Components are added
 * last, once their object has its parent, placement, layer and active flag.
 */
#include "engine/bundle/ObjectTreeBuilder.h"

#include <functional>
#include <vector>

#include "engine/bundle/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Problems here are logged rather than returned, so one bad component or property does not stop
// the rest of the tree.
void addComponent(GameObject& object, const ComponentRecord& record) {
    const ComponentType* type = ComponentTypes::find(record.type);
    if (!type) {
        Log::warning("The component type '" + record.type + "' on '" + object.name() +
                     "' is not registered; the component is skipped.");
        return;
    }
    auto component = type->create(object);
    if (!component) {
        Log::warning("The component '" + record.type + "' could not be added to '" + object.name() + "'.");
        return;
    }
    // Only behaviours have an enabled flag; for other components the record's flag has no effect.
    // It is set before the properties are applied.
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) behaviour->setEnabled(record.enabled);
    for (const auto& property : record.properties) {
        switch (type->apply(*component, property.name, property.value)) {
            case PropertyApply::Applied: break;
            case PropertyApply::UnknownProperty:
                Log::warning("The component '" + record.type + "' on '" + object.name() + "' has no property '" +
                             property.name + "'; the value is skipped.");
                break;
            case PropertyApply::WrongType:
                Log::warning("The property '" + property.name + "' of '" + record.type + "' on '" + object.name() +
                             "' does not take a " + propertyTypeName(property.value) + " value; the value is skipped.");
                break;
        }
    }
}

using MakeRoot = std::function<std::shared_ptr<GameObject>(const std::string&)>;

// Returns the objects in record order, so that made[i] belongs to tree.objects[i] and parent
// indexes can be used directly.
std::vector<std::shared_ptr<GameObject>> buildObjects(const ObjectTreeRecord& tree, const MakeRoot& makeRoot) {
    std::vector<std::shared_ptr<GameObject>> made;
    made.reserve(tree.objects.size());
    for (const auto& record : tree.objects) {
        std::shared_ptr<GameObject> object;
        // Decoded trees are checked already; a parent out of range (a tree made by hand)
        // makes a root rather than a wild index.
        if (record.parent < 0 || static_cast<size_t>(record.parent) >= made.size()) {
            object = makeRoot(record.name);
        } else {
            // `made` holds only earlier objects at this point. Record 2 with parent 1 is attached
            // to made[1]; with parent 2 it would fail the 2 < 2 test and become a root.
            object = GameObject::createDetached(record.name);
            object->transform()->setParent(made[record.parent]->transform(), false);
        }
        Transform& transform = *object->transform();
        // The placement is set after parenting because the recorded values are relative to the
        // parent.
        transform.setLocalPosition(record.localPosition);
        transform.setLocalRotation(record.localRotation);
        transform.setLocalScale(record.localScale);
        object->setLayer(record.layer);
        if (!record.active) object->setActive(false);
        for (const auto& component : record.components) addComponent(*object, component);
        // The object is added even when some of its components were skipped; otherwise later
        // parent indexes would shift.
        made.push_back(std::move(object));
    }
    return made;
}

}  // namespace

std::shared_ptr<GameObject> buildTemplateObjects(const ObjectTreeRecord& tree) {
    if (tree.objects.empty()) return nullptr;
    auto made = buildObjects(tree, [](const std::string& name) { return GameObject::createDetached(name); });
    // The first object is the root of the whole tree, since a checked template has no other.
    return made.front();
}

void buildSceneObjects(const ObjectTreeRecord& tree) {
    buildObjects(tree, [](const std::string& name) { return GameObject::create(name); });
}

}  // namespace engine
