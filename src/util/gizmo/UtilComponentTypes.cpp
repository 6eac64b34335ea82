/*
 * Describes the gizmo component to the engine's component types, pairing property names with its
 * fields.
 */
#include "util/gizmo/UtilComponentTypes.h"

#include "engine/bundle/ComponentTypes.h"
#include "util/gizmo/DrawGizmosComonent.h"

namespace util {

// The two paths are not registered as properties, so content supplies only radii, flags and line
// width.
void registerUtilComponentTypes() {
    engine::ComponentTypes::define<DrawGizmosComonent>(DrawGizmosComonent::kTypeName)
        .property("_radius1", &DrawGizmosComonent::_radius1)
        .property("_radius2", &DrawGizmosComonent::_radius2)
        .property("_radius3", &DrawGizmosComonent::_radius3)
        .property("followDir", &DrawGizmosComonent::followDir)
        .property("drawDirection", &DrawGizmosComonent::drawDirection)
        .property("drawLineWidth", &DrawGizmosComonent::drawLineWidth);
}

}  // namespace util
