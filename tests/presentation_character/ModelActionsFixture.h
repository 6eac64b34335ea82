#pragma once
// The model views' tests find animation controllers as the host does: the authored
// ModelActions of the fixture's models ("Pose" 2 s, "Hero@idle" 1 s, "Hero@attack@v2" 0.5 s).
#include "presentation/modelview/ModelActions.h"

namespace presentation::testing {

inline void installModelActions() {
    ModelActions::registerType();
    ModelAnimation::setFinder(ModelActions::finder());
}

}  // namespace presentation::testing
