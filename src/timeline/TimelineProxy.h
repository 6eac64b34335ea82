#pragma once
// Static helpers for the scripts: layers of a subtree and a fresh list of transforms.
#include <string>
#include <vector>

#include "engine/core/Transform.h"

namespace timeline {

class TimelineProxy {
public:
    // Gives the object and all its descendants the named layer; an unknown name is logged
    // ("Layer中不存在：" + name) and changes nothing.
    static void change_layer(engine::Transform* _trans, const std::string& _layer_name);
    static std::string get_layer(engine::Transform* _trans);
    static std::vector<engine::Transform*> get_new_component_list(int32_t len);
};

}  // namespace timeline
