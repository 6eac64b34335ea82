#pragma once
// A scene root as its level's source gives it: object paths from the root and the authored
// values of its records. Lists are written as numbered properties, "cameraLimit.0.camera",
// "alphaGOs.1.range.0.max", "fileItem.0.file", "nodes.0".
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/bundle/PropertyValue.h"

namespace environment {

struct SceneRootAuthoring {
    struct Limit {
        std::string camera, center;
        float maxRotX = 30, minRotX = 5, minDis = 40, maxDis = 70, minRotY = -1, maxRotY = -1;
        int32_t cameraMove = 0;
    };
    struct Range {
        int32_t alphaType = 0;
        float max = 0, min = 0;
        int64_t camera_id = 0;
    };
    struct Alpha {
        std::string go;
        std::map<int32_t, Range> range;
    };
    struct FileItem {
        std::string file;
        glm::vec3 group_off{0.0f}, group_rot{0.0f};
    };

    std::map<std::string, std::string, std::less<>> paths;  // field -> object path
    std::map<int32_t, Limit> cameraLimit;
    std::map<int32_t, Alpha> alphaGOs;
    std::map<int32_t, FileItem> fileItem;
    std::map<int32_t, std::string> nodes;

    // One numbered property; false when the name or the value's type is not one it takes.
    bool set(std::string_view name, const engine::PropertyValue& value);
};

}  // namespace environment
