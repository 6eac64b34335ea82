#include "presentation/modelview/ModelAnimation.h"

namespace presentation {
namespace {

// Configuration, as component types are: set at composition, outliving the owners.
ModelAnimation::Finder& finder() {
    static ModelAnimation::Finder instance;
    return instance;
}

}  // namespace

void ModelAnimation::setFinder(Finder value) { finder() = std::move(value); }

std::shared_ptr<ActionController> ModelAnimation::find(engine::GameObject& object, bool inChildren) {
    return finder() ? finder()(object, inChildren) : nullptr;
}

}  // namespace presentation
