/*
 * Looks up and changes the layers of scene objects and makes lists of null transforms; no state is
 * kept between calls.
 */
#include "timeline/TimelineProxy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/log/Log.h"

namespace timeline {
namespace {

void setLayerDeep(engine::Transform& transform, int layer) {
    transform.gameObject()->setLayer(layer);
    for (engine::Transform* child : transform.children()) setLayerDeep(*child, layer);
}

}  // namespace

void TimelineProxy::change_layer(engine::Transform* _trans, const std::string& _layer_name) {
    int layer = engine::Layers::nameToLayer(_layer_name);
    // The name is resolved before the transform is checked, so an unknown name is logged even for
    // a null or destroyed transform.
    if (layer < 0) {
        engine::Log::error("Layer中不存在：" + _layer_name);
        return;
    }
    if (_trans && !_trans->isDestroyed()) setLayerDeep(*_trans, layer);
}

std::string TimelineProxy::get_layer(engine::Transform* _trans) {
    if (!_trans || _trans->isDestroyed()) return "";
    return engine::Layers::layerToName(_trans->gameObject()->layer());
}

std::vector<engine::Transform*> TimelineProxy::get_new_component_list(int32_t len) {
    // A zero or negative length gives an empty list; without the check a negative one would become
    // a huge size_t.
    return std::vector<engine::Transform*>(len > 0 ? static_cast<size_t>(len) : 0, nullptr);
}

}  // namespace timeline
