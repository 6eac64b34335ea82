/*
 * Takes each item child through two maps keyed by position: a record waits in loading_ while its
 * asset loads, and arrived moves it to itemChilds_ once there is an object. set either updates a
 * record in place or starts a load; attach puts the object under the model, and attachKept does so
 * later for children that came before it. A child already shown stays until its replacement has
 * actually arrived.
 */
#include "presentation/modelview/ItemChildren.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Highlight.h"
#include "presentation/character/ModelLayers.h"
#include "presentation/character/PartPool.h"
#include "presentation/modelview/ModelViewCommon.h"
#include "resource/loader/AddressableMgr.h"

namespace presentation {
namespace {

void callIfSet(const std::function<void()>& callback) {
    if (callback) callback();
}

}  // namespace

ItemChildObject* ItemChildren::find(const std::string& partPos) {
    auto it = itemChilds_.find(partPos);
    return it == itemChilds_.end() ? nullptr : &it->second;
}

void ItemChildren::set(const std::string& path, const std::string& partPos, const glm::vec3& position,
                       const glm::vec3& rotation, const glm::vec3& scale, std::function<void()> callback) {
    auto pending = loading_.find(partPos);
    ItemChildObject* present = find(partPos);
    // The shortcut needs an idle position: if another address were still loading, its arrival
    // would replace this child.
    if (pending == loading_.end() && present && present->partPath == path) {
        present->position = position;
        present->rotation = rotation;
        present->scale = scale;
        present->callback = std::move(callback);
        // A destroyed object skips the placement, but the callback below still runs.
        if (present->childObject && !present->childObject->isDestroyed())
            applyPlacement(*present->childObject->transform(), position, rotation, scale);
        callIfSet(present->callback);
        return;
    }
    if (pending != loading_.end() && pending->second.partPath == path) {
        // Still loading: the child takes the placement and callback asked for last.
        pending->second.position = position;
        pending->second.rotation = rotation;
        pending->second.scale = scale;
        pending->second.callback = std::move(callback);
        return;
    }
    // Creates the record, or reuses the pending one when the address has changed, overwriting its
    // wanted values.
    ItemChildObject& record = loading_[partPos];
    record.partPos = partPos;
    record.partPath = path;
    record.position = position;
    record.rotation = rotation;
    record.scale = scale;
    record.callback = std::move(callback);
    ++record.loadSerial;
    load(record);
}

void ItemChildren::load(ItemChildObject& record) {
    // Counts started loads, not records: a load that has been superseded stays in the count until
    // it arrives.
    ++inFlight_;
    // The load holds this object weakly, so it cannot keep it alive; if it is gone on arrival, the
    // lambda disposes the handle itself. The object has to be owned by a shared_ptr, since
    // otherwise the weak pointer is empty and every arrival is thrown away.
    std::weak_ptr<ItemChildren> self = weak_from_this();
    resource::AddressableMgr::loadAsset(
        {.address = uiVariantAddress(record.partPath),
         .action = [self, partPos = record.partPos, serial = record.loadSerial](
                       const std::shared_ptr<resource::AutoRes>& handle, const std::any&) {
             if (auto children = self.lock())
                 children->arrived(partPos, serial, handle);
             else if (handle)
                 handle->Dispose();
         }});
}

void ItemChildren::arrived(const std::string& partPos, int serial, const std::shared_ptr<resource::AutoRes>& handle) {
    // Lowered before the checks, so rejected and failed arrivals count as finished too.
    --inFlight_;
    auto pending = loading_.find(partPos);
    if (disposed_ || pending == loading_.end() || pending->second.loadSerial != serial) {
        // A rejected handle is stored nowhere, so it has to be disposed here.
        if (handle) handle->Dispose();
        return;
    }
    // Moved out before the erase, which destroys the map's entry.
    ItemChildObject record = std::move(pending->second);
    loading_.erase(pending);
    auto object = partObject(handle);
    // A failed load ends here, before the previous child is touched, so that one stays visible.
    if (!object) {
        if (handle) handle->Dispose();
        return;
    }
    // The old child is hidden and its handle disposed before the assignment below overwrites its
    // record.
    if (ItemChildObject* previous = find(partPos)) {
        if (previous->childObject && !previous->childObject->isDestroyed()) previous->childObject->setActive(false);
        if (previous->autoRes) previous->autoRes->Dispose();
    }
    record.autoRes = handle;
    record.childObject = object;
    ModelLayers::setLayerRecursively(*object, ModelLayers::uiModel());
    object->setName(partPos);
    // The reference is to the record in the map, since the local one has been moved from.
    ItemChildObject& stored = itemChilds_[partPos] = std::move(record);
    // The first test covers a function that was never set, the second a model that is not there
    // yet.
    if (model && model()) {
        attach(stored);
        if (afterAttach) afterAttach();
    } else if (keepUntilModel) {
        stored.isKeep = true;
    }
}

void ItemChildren::attach(ItemChildObject& record) {
    engine::GameObject* target = model ? model() : nullptr;
    if (!target || !record.childObject || record.childObject->isDestroyed()) return;
    record.childObject->transform()->setParent(target->transform(), false);
    applyPlacement(*record.childObject->transform(), record.position, record.rotation, record.scale);
    // Comes last, so the callback finds the child already parented and placed.
    callIfSet(record.callback);
}

void ItemChildren::attachKept() {
    for (auto& [partPos, record] : itemChilds_) {
        if (!record.isKeep) continue;
        attach(record);
        // Clearing the flag keeps a second call from attaching the child and running its callback
        // again. It is cleared even if attach found no model, so call this only once model()
        // returns one.
        record.isKeep = false;
    }
}

void ItemChildren::clear() {
    // Only attached or waiting children are affected; entries in loading_ stay pending.
    for (auto& [partPos, record] : itemChilds_)
        if (record.childObject && !record.childObject->isDestroyed()) record.childObject->setActive(false);
    itemChilds_.clear();
}

void ItemChildren::dispose() {
    for (auto& [partPos, record] : itemChilds_) {
        // The object reference is dropped before its handle is disposed.
        record.childObject.reset();
        if (record.autoRes) record.autoRes->Dispose();
    }
    itemChilds_.clear();
    loading_.clear();
    // From here on, arrived disposes whatever still comes in.
    disposed_ = true;
}

bool ItemChildren::setHighlight(const std::string& partPos, bool state) {
    ItemChildObject* child = find(partPos);
    if (!child || !child->childObject || child->childObject->isDestroyed()) {
        engine::Log::error("未找到" + partPos + "号子部件,可能未加载");
        return false;
    }
    auto highlight = child->childObject->getComponent<engine::Highlight>();
    // An existing component is reused, so repeated calls do not stack highlights.
    if (!highlight) highlight = child->childObject->addComponent<engine::Highlight>();
    const engine::Color blue{0.19215687f, 0.3647059f, 1.0f, 1.0f};
    highlight->glowQuality = engine::GlowQuality::Fastest;
    highlight->outlineWidth = 0.5f;
    highlight->outlineColor = blue;
    highlight->glow = 3;
    highlight->glowWidth = 0.5f;
    highlight->glowHQColor = blue;
    highlight->setHighlighted(state);
    return true;
}

bool ItemChildren::setOpacity(const std::string& partPos, float opacity) {
    ItemChildObject* child = find(partPos);
    if (!child || !child->childObject || child->childObject->isDestroyed()) {
        engine::Log::error("未找到" + partPos + "号子部件,可能未加载");
        return false;
    }
    // A child without an active renderer or a material is left as it is and still gives true;
    // false means only that there is no usable child. An opacity of 1.5 is applied as 1.
    if (engine::Renderer* renderer = firstActiveRenderer(*child->childObject))
        if (auto material = renderer->material()) material->setFloat("_Opacity", std::clamp(opacity, 0.0f, 1.0f));
    return true;
}

}  // namespace presentation
