/*
 * Tells the component registry how to set the navigation components' properties from loaded
 * values. Each setter takes a component and a PropertyValue and returns whether the value was
 * accepted; the two helpers build such setters for build settings and for float lists.
 */
#include "engine/nav/NavComponentTypes.h"

#include "engine/bundle/ComponentTypes.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {
namespace {

// T comes from the field's type, so the value is converted to just what the field holds. A failed
// conversion returns false and leaves the setting unchanged.
template <class T>
std::function<bool(NavMeshSurface&, const PropertyValue&)> setting(T NavMeshBuildSettings::*field) {
    return [field](NavMeshSurface& surface, const PropertyValue& value) {
        auto converted = propertyAs<T>(value);
        if (converted) surface.settings.*field = *converted;
        return converted.has_value();
    };
}

// Takes only a value that already holds a float list; anything else is refused without calling the
// setter, whose own result is passed on otherwise.
std::function<bool(NavMeshSource&, const PropertyValue&)> floats(bool (NavMeshSource::*set)(const std::vector<float>&)) {
    return [set](NavMeshSource& source, const PropertyValue& value) {
        const auto* list = std::get_if<std::vector<float>>(&value);
        return list && (source.*set)(*list);
    };
}

}  // namespace

void registerNavComponentTypes() {
    // The settings sit in a nested struct, so they need setting(); buildOnLoad is a direct member
    // and is bound as it is.
    ComponentTypes::define<NavMeshSurface>(NavMeshSurface::kTypeName)
        .property("agentRadius", setting(&NavMeshBuildSettings::agentRadius))
        .property("agentHeight", setting(&NavMeshBuildSettings::agentHeight))
        .property("agentClimb", setting(&NavMeshBuildSettings::agentClimb))
        .property("agentSlope", setting(&NavMeshBuildSettings::agentSlope))
        .property("voxelSize", setting(&NavMeshBuildSettings::voxelSize))
        .property("tileSize", setting(&NavMeshBuildSettings::tileSize))
        .property("minRegionArea", setting(&NavMeshBuildSettings::minRegionArea))
        .property("buildOnLoad", &NavMeshSurface::buildOnLoad);
    ComponentTypes::define<NavMeshSource>(NavMeshSource::kTypeName)
        .property("vertices", floats(&NavMeshSource::setVertices))
        .property("indices", floats(&NavMeshSource::setIndices))
        .property("area", [](NavMeshSource& source, const PropertyValue& value) {
            auto area = propertyAs<int64_t>(value);
            return area && source.setArea(*area);
        });
}

}  // namespace engine
