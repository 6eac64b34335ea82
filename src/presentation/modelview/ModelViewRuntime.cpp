#include "presentation/modelview/ModelViewRuntime.h"

#include "presentation/modelview/ModelViewParts.h"

namespace presentation {

// The views' end timers are the UI toolkit's, kept by the engine's owner below this one.
ModelViewRuntime::ModelViewRuntime() {
    parts_.add(parts::uiModels());
}

ModelViewRuntime::~ModelViewRuntime() = default;

}  // namespace presentation
