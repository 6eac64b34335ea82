/*
 * Ties the property names used for the frame-rate component to its fields, under the component's
 * own type name.
 */
#include "host/display/DisplayComponentTypes.h"

#include "engine/bundle/ComponentTypes.h"
#include "host/display/FrameRate.h"

namespace host {

void registerDisplayComponentTypes() {
    engine::ComponentTypes::define<FrameRate>(FrameRate::kTypeName)
        .property("Fram", &FrameRate::Fram)
        .property("enableLog", &FrameRate::enableLog);
}

}  // namespace host
