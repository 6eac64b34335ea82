/*
 * Gathers the separate pieces of display state under one owner, so their lifetime follows that
 * object's.
 */
#include "host/display/DisplayRuntime.h"

#include "host/display/DisplayParts.h"

namespace host {

DisplayRuntime::DisplayRuntime() {
    parts_.add(parts::logSwitch());
    parts_.add(parts::systemMemory());
    parts_.add(parts::resolution());
    parts_.add(parts::frameRate());
}

DisplayRuntime::~DisplayRuntime() = default;

}  // namespace host
