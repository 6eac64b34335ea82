/*
 * Turns part addresses into dressed objects on a skeleton. init indexes the active bones by name
 * and requests each configured part; a finished load, or a pool hit in changeSkin, goes through
 * loadPartComplete, which parks the part it replaces, hangs the new one under the root, reapplies
 * the stored colour and visibility and calls Combine. The visibility and colour setters write
 * _skinData even when no such part is on, so wishes outlast the objects. After remove sets
 * `invalid`, late completions are only disposed.
 */
#include "presentation/character/CharacterSkinSystem.h"

#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "presentation/character/ModelLayers.h"
#include "presentation/character/PartPool.h"
#include "resource/loader/AddressableMgr.h"

namespace presentation {
namespace {

std::shared_ptr<engine::Transform> sharedOf(engine::Transform* transform) {
    return std::static_pointer_cast<engine::Transform>(transform->shared_from_this());
}

// Active transforms of the subtree, depth first, the root included.
void collectActive(engine::Transform* transform, std::vector<std::weak_ptr<engine::Transform>>& into) {
    // An inactive node ends its branch: children below it are left out too, so their names are
    // unknown to Combine.
    if (!transform->gameObject()->activeInHierarchy()) return;
    into.push_back(sharedOf(transform));
    for (int i = 0; i < transform->childCount(); ++i) collectActive(transform->child(i), into);
}

// Active skinned-mesh renderers of the subtree, depth first, into a reused list.
void collectRenderers(engine::GameObject& object, std::vector<engine::SkinnedMeshRenderer*>& into) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.componentList())
        if (auto* renderer = dynamic_cast<engine::SkinnedMeshRenderer*>(component.get()); renderer && renderer->enabled())
            into.push_back(renderer);
    engine::Transform* transform = object.transform();
    for (int i = 0; i < transform->childCount(); ++i) collectRenderers(*transform->child(i)->gameObject(), into);
}

// The first active renderer of the subtree, depth first.
engine::Renderer* firstActiveRenderer(engine::GameObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    for (const auto& component : object.componentList())
        if (auto* renderer = dynamic_cast<engine::Renderer*>(component.get()); renderer && renderer->enabled())
            return renderer;
    engine::Transform* transform = object.transform();
    for (int i = 0; i < transform->childCount(); ++i)
        if (auto* found = firstActiveRenderer(*transform->child(i)->gameObject())) return found;
    return nullptr;
}

}  // namespace

void CharacterSkinSystem::init(const std::shared_ptr<engine::GameObject>& skeleton,
                               const std::optional<PartConfig>& partCfg, bool isRenderModel) {
    PartPool::poolRoot();
    _isRenderIModel = isRenderModel;
    // A destroyed skeleton counts as none; parts are still requested then, but are neither put
    // under a root nor rebound.
    _skeletonRoot = skeleton && !skeleton->isDestroyed() ? skeleton : nullptr;
    _skeletons.clear();
    bonesByName_.clear();
    if (_skeletonRoot) collectActive(_skeletonRoot->transform(), _skeletons);
    for (const auto& bone : _skeletons) {
        auto held = bone.lock();
        // Keeps the first transform of a name in depth-first order; with two called "Hand", the
        // one reached first receives the bindings. The lock holds because the skeleton was walked
        // just above.
        bonesByName_.try_emplace(held->name(), bone);
    }
    _skinDics.clear();
    _skinData.clear();
    if (partCfg) {
        for (const auto& [part, address] : *partCfg) requestPart(part, address);
    } else {
        Combine(_skeletonRoot ? _skeletonRoot->transform() : nullptr, nullptr);
    }
}

// The callback holds only a weak reference, so a pending load does not keep the character alive.
// The system must be owned by a shared_ptr; otherwise weak_from_this is empty and each loaded
// handle is disposed on arrival.
void CharacterSkinSystem::requestPart(const std::string& part, const std::string& address) {
    ++loadsInFlight_;
    std::weak_ptr<CharacterSkinSystem> self = weak_from_this();
    resource::AddressableMgr::loadAsset(
        {.address = address,
         .action = [self, part, address](const std::shared_ptr<resource::AutoRes>& handle, const std::any&) {
             auto system = self.lock();
             if (!system) {
                 // The character itself is gone: nobody will wear or park this part.
                 if (handle) handle->Dispose();
                 return;
             }
             // Counted down for failed loads too; a null handle then leaves the part now on in
             // place.
             --system->loadsInFlight_;
             if (handle) system->loadPartComplete(handle, part, address);
         }});
}

void CharacterSkinSystem::loadPartComplete(std::shared_ptr<resource::AutoRes> handle, const std::string& part,
                                           const std::string& address) {
    if (invalid) {
        handle->Dispose();
        return;
    }
    auto on = _skinDics.find(part);
    if (on != _skinDics.end()) {
        parkOrRelease(std::move(on->second));
        on->second = std::move(handle);
    } else {
        on = _skinDics.emplace(part, std::move(handle)).first;
    }
    if (auto object = partObject(on->second)) {
        // Recorded before anything can take the part off: parkOrRelease looks this address up and
        // disposes the handle when there is none.
        PartPool::recordAddress(object->instanceId(), address);
        // Parts from the pool arrive inactive. Activation also has to precede applyColor, which
        // looks for renderers on active objects only; visibleSkin may hide the part again
        // afterwards.
        object->setActive(true);
        if (_skeletonRoot && !_skeletonRoot->isDestroyed()) {
            engine::Transform* transform = object->transform();
            transform->setParent(_skeletonRoot->transform(), false);
            transform->setLocalPosition(glm::vec3(0.0f));
            transform->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            transform->setLocalScale(glm::vec3(1.0f));
        }
        if (_isRenderIModel) ModelLayers::setLayerRecursively(*object, ModelLayers::uiModel());
        if (auto data = _skinData.find(part); data != _skinData.end()) {
            applyColor(*object, data->second.color, data->second.colorIndex);
            visibleSkin(part, data->second.visible);
        }
    }
    Combine(_skeletonRoot ? _skeletonRoot->transform() : nullptr, &part);
}

void CharacterSkinSystem::parkOrRelease(std::shared_ptr<resource::AutoRes> handle) {
    if (!handle) return;
    auto object = partObject(handle);
    // Points to text interned by the pool, so it stays valid while park evicts other parts and
    // erases their records.
    const std::string* address = object ? PartPool::addressOf(object->instanceId()) : nullptr;
    if (address)
        PartPool::park(*address, std::move(handle));
    else
        handle->Dispose();
}

// The visibility acts at once on the part now on and is stored for the new one: with `visible` 0
// the old part is hidden while the load runs, and the new one is hidden on arrival.
void CharacterSkinSystem::changeSkin(const std::string& part, const std::string& newPartPath, int32_t visible) {
    visibleSkin(part, visible);
    if (auto parked = findPartPool(newPartPath))
        loadPartComplete(std::move(parked), part, newPartPath);
    else
        requestPart(part, newPartPath);
}

// Leaves _skinData alone, so the next part worn under this name gets the same colour and
// visibility. A second call finds the null handle and returns.
void CharacterSkinSystem::removeSkin(const std::string& part) {
    auto on = _skinDics.find(part);
    if (on == _skinDics.end() || !on->second) return;
    // The entry stays, empty: putting a part on again then needs no new node.
    parkOrRelease(std::move(on->second));
    on->second.reset();
    Combine(_skeletonRoot ? _skeletonRoot->transform() : nullptr, &part);
}

SkinData& CharacterSkinSystem::dataOf(const std::string& part) {
    auto it = _skinData.find(part);
    if (it == _skinData.end()) it = _skinData.emplace(part, SkinData{}).first;
    return it->second;
}

const SkinData* CharacterSkinSystem::skinData(std::string_view part) const {
    auto it = _skinData.find(part);
    return it == _skinData.end() ? nullptr : &it->second;
}

// 1 and 3 show, 0 and 2 hide. Other values are stored but leave the object as it is, and
// getSkinVisible answers false for them; 5, say, does not hide a part that is showing.
void CharacterSkinSystem::visibleSkin(const std::string& part, int32_t visible) {
    dataOf(part).visible = visible;
    if (visible < 0 || visible > 3) return;
    if (auto object = getSkin(part)) object->setActive(visible == 1 || visible == 3);
}

bool CharacterSkinSystem::getSkinVisible(const std::string& part) const {
    const SkinData* data = skinData(part);
    return !data || data->visible == 1 || data->visible == 3;
}

std::shared_ptr<engine::GameObject> CharacterSkinSystem::getSkin(const std::string& part) const {
    auto on = _skinDics.find(part);
    return on == _skinDics.end() ? nullptr : partObject(on->second);
}

void CharacterSkinSystem::applyColor(engine::GameObject& object, const engine::Color& color, int32_t index) {
    engine::Renderer* renderer = firstActiveRenderer(object);
    // An index outside the materials, or a part with no active renderer, is skipped quietly; the
    // bounds are checked on the shared list, before materials() is asked.
    if (!renderer || index < 0 || static_cast<size_t>(index) >= renderer->sharedMaterials().size()) return;
    const auto& material = renderer->materials()[static_cast<size_t>(index)];
    if (material && material->hasProperty("_MainColor")) material->setColor("_MainColor", color);
}

void CharacterSkinSystem::setSkinColor(const std::string& part, const engine::Color& color, int32_t index) {
    SkinData& data = dataOf(part);
    if (auto object = getSkin(part)) applyColor(*object, color, index);
    data.color = color;
    data.colorIndex = index;
}

void CharacterSkinSystem::setSkinColor(const std::string& part, const engine::Color& color) {
    SkinData& data = dataOf(part);
    if (auto object = getSkin(part)) applyColor(*object, color, 0);
    data.color = color;
}

void CharacterSkinSystem::remove() {
    _skeletonRoot.reset();
    for (auto& [part, handle] : _skinDics) {
        // The record goes first, while the handle still leads to the object and its instance id.
        if (auto object = partObject(handle)) PartPool::forgetAddress(object->instanceId());
        if (handle) handle->Dispose();
    }
    _skinDics.clear();
    _skeletons.clear();
    bonesByName_.clear();
    // Makes loadPartComplete dispose whatever arrives from loads still in flight.
    invalid = true;
}

void CharacterSkinSystem::skinResult() { Combine(_skeletonRoot ? _skeletonRoot->transform() : nullptr, nullptr); }

std::shared_ptr<resource::AutoRes> CharacterSkinSystem::findPartPool(const std::string& newPartPath) {
    return PartPool::take(newPartPath);
}

void CharacterSkinSystem::addPartPool(const std::string& newPartPath, std::shared_ptr<resource::AutoRes> pool) {
    PartPool::park(newPartPath, std::move(pool));
}

// Works only when `root`'s own object carries a SkinnedMeshRenderer. For each active mesh of the
// part it builds a new bone list by looking up the names of the part's bones in bonesByName_.
void CharacterSkinSystem::Combine(engine::Transform* root, const std::string* part) {
    // Without a part name there is nothing to rebind: every part is rebound as it arrives.
    if (!root || !part || !root->gameObject()->getComponent<engine::SkinnedMeshRenderer>()) return;
    auto object = getSkin(*part);
    if (!object) return;
    renderersScratch_.clear();
    collectRenderers(*object, renderersScratch_);
    for (engine::SkinnedMeshRenderer* renderer : renderersScratch_) {
        bonesScratch_.clear();
        for (size_t i = 0, count = renderer->boneCount(); i < count; ++i) {
            engine::Transform* bone = renderer->bone(i);
            if (!bone) continue;
            auto namesake = bonesByName_.find(bone->name());
            if (namesake == bonesByName_.end()) continue;
            auto target = namesake->second.lock();
            if (target && !target->isDestroyed()) bonesScratch_.push_back(target.get());
        }
        renderer->setBones(bonesScratch_);
    }
}

}  // namespace presentation
