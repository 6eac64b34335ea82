/*
 * Parses a model's clip list from content text and supplies the lookup that finds this component
 * on an object. The "clips" property goes through setClips, which replaces the list only when the
 * whole text is valid.
 */
#include "presentation/modelview/ModelActions.h"

#include <cstdlib>

#include "engine/bundle/ComponentTypes.h"
#include "engine/core/GameObject.h"

namespace presentation {

std::shared_ptr<engine::Component> ModelActions::clone() const {
    auto copy = std::make_shared<ModelActions>();
    copy->controller = controller;
    copy->clips_ = clips_;
    copy->speed = speed;
    return copy;
}

// Expects name:seconds pieces separated by semicolons: "idle:1.5;run:0.8" gives two clips. One
// trailing semicolon is accepted, an empty piece between two others is refused, and empty text
// clears the list.
bool ModelActions::setClips(const std::string& text) {
    std::vector<std::pair<std::string, float>> parsed;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        // Splitting at the last colon lets names contain colons: "a:b:2" is clip "a:b" with 2
        // seconds.
        size_t colon = piece.rfind(':');
        if (colon == std::string::npos || colon == 0) return false;
        char* rest = nullptr;
        float seconds = std::strtof(piece.c_str() + colon + 1, &rest);
        // The number has to exist and fill the rest of the piece, so "run:" and "run:1s" are both
        // refused.
        if (rest == piece.c_str() + colon + 1 || *rest != '\0') return false;
        parsed.emplace_back(piece.substr(0, colon), seconds);
        start = end + 1;
    }
    clips_ = std::move(parsed);
    return true;
}

void ModelActions::registerType() {
    engine::ComponentTypes::define<ModelActions>(kTypeName)
        .property("controller", &ModelActions::controller)
        .property("clips", std::function<bool(ModelActions&, const engine::PropertyValue&)>(
                               [](ModelActions& actions, const engine::PropertyValue& value) {
                                   auto text = engine::propertyAs<std::string>(value);
                                   return text && actions.setClips(*text);
                               }));
}

ModelAnimation::Finder ModelActions::finder() {
    return [](engine::GameObject& object, bool inChildren) -> std::shared_ptr<ActionController> {
        if (inChildren) return object.getComponentInChildren<ModelActions>();
        return object.getComponent<ModelActions>();
    };
}

}  // namespace presentation
