/*
 * Stores a level's scene-root properties by name, without touching scene objects.
 * SceneRootAuthoring::set first tries the plain path fields, then splits a dotted name and uses
 * its number as a map key, so records can arrive in any order and with gaps. The helpers convert
 * the value and report false for an unknown name or an unsuitable value.
 */
#include "presentation/environment/SceneRootAuthoring.h"

#include <charconv>
#include <vector>

namespace environment {
namespace {

constexpr int32_t kMaxIndex = 4096;  // far beyond any level; refuses nonsense indices

// Keeps empty pieces, so "nodes." gives "nodes" and "", and the empty one then fails as an index.
// The pieces are views into the name and must not outlive it.
std::vector<std::string_view> split(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t dot = name.find('.', start);
        parts.push_back(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// The whole piece must be a number: "12a" stops at the "a" and is refused, "-1" parses but fails
// the lower bound, and 4095 is the highest index taken.
bool index(std::string_view text, int32_t& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 0 && out < kMaxIndex;
}

// A value that does not convert leaves the field as it was, so the defaults in the record survive.
template <class T>
bool assign(T& field, const engine::PropertyValue& value) {
    auto converted = engine::propertyAs<T>(value);
    if (!converted) return false;
    field = *converted;
    return true;
}

bool setLimit(SceneRootAuthoring::Limit& limit, std::string_view field, const engine::PropertyValue& value) {
    if (field == "camera") return assign(limit.camera, value);
    if (field == "center") return assign(limit.center, value);
    if (field == "maxRotX") return assign(limit.maxRotX, value);
    if (field == "minRotX") return assign(limit.minRotX, value);
    if (field == "minDis") return assign(limit.minDis, value);
    if (field == "maxDis") return assign(limit.maxDis, value);
    if (field == "minRotY") return assign(limit.minRotY, value);
    if (field == "maxRotY") return assign(limit.maxRotY, value);
    // SceneRoot casts this number to input::CameraMove, so set reports false outside 0 to 4.
    if (field == "cameraMove") return assign(limit.cameraMove, value) && limit.cameraMove >= 0 && limit.cameraMove <= 4;
    return false;
}

bool setRange(SceneRootAuthoring::Range& range, std::string_view field, const engine::PropertyValue& value) {
    if (field == "alphaType") return assign(range.alphaType, value) && range.alphaType >= 0 && range.alphaType <= 3;
    if (field == "max") return assign(range.max, value);
    if (field == "min") return assign(range.min, value);
    // Held in 64 bits so that a number too large for uint32_t, such as 4294967296, can be compared
    // here before SceneRoot narrows it.
    if (field == "camera_id") return assign(range.camera_id, value) && range.camera_id >= 0 && range.camera_id <= UINT32_MAX;
    return false;
}

}  // namespace

bool SceneRootAuthoring::set(std::string_view name, const engine::PropertyValue& value) {
    static constexpr std::string_view kPathFields[] = {"weather_camera_root", "main_light", "vice_Light", "night",
                                                       "day", "dusk", "mainCamera", "FBVisible"};
    for (std::string_view field : kPathFields)
        if (name == field) return assign(paths[std::string(field)], value);

    auto parts = split(name);
    int32_t n = 0, m = 0;
    // The size test must come first, because a name without a dot has no second piece to read.
    if (parts.size() < 2 || !index(parts[1], n)) return false;
    if (parts[0] == "cameraLimit" && parts.size() == 3) return setLimit(cameraLimit[n], parts[2], value);
    if (parts[0] == "nodes" && parts.size() == 2) return assign(nodes[n], value);
    if (parts[0] == "fileItem" && parts.size() == 3) {
        auto& item = fileItem[n];
        if (parts[2] == "file") return assign(item.file, value);
        if (parts[2] == "group_off") return assign(item.group_off, value);
        if (parts[2] == "group_rot") return assign(item.group_rot, value);
        return false;
    }
    if (parts[0] == "alphaGOs") {
        if (parts.size() == 3 && parts[2] == "go") return assign(alphaGOs[n].go, value);
        // "alphaGOs.1.range.0.max" splits into five pieces, giving n = 1 and m = 0, and so sets
        // max in alphaGOs[1].range[0].
        if (parts.size() == 5 && parts[2] == "range" && index(parts[3], m))
            return setRange(alphaGOs[n].range[m], parts[4], value);
    }
    return false;
}

}  // namespace environment
