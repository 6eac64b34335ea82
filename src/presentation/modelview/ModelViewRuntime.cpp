#include "presentation/modelview/ModelViewRuntime.h"

#include "presentation/modelview/ModelViewParts.h"

namespace presentation {

// The pooled views go before the timers that may name them.
ModelViewRuntime::ModelViewRuntime() {
    parts_.add(parts::modelTimers());
    parts_.add(parts::uiModels());
}

ModelViewRuntime::~ModelViewRuntime() = default;

}  // namespace presentation
