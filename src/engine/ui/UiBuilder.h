#pragma once
// Builds a package's component into objects: a detached game object tree (add it to the
// stage, or under another object, to show it). Images take their package's textures, which
// load on first need; a component element nests another component of the package.
#include <memory>
#include <string_view>

#include "engine/ui/UiObjects.h"
#include "engine/ui/UiPackages.h"

namespace engine::ui {

// None when the package has no component of that name.
std::shared_ptr<UiComponent> createObject(UiPackage& package, std::string_view componentName);
// The same by package name; none when that package is not loaded.
std::shared_ptr<UiComponent> createObject(std::string_view packageName, std::string_view componentName);

}  // namespace engine::ui
