#pragma once
// Property values in template, scene and data sources. Plain JSON values map as they read:
// true/false a bool, a whole number an int, any other number a float, a text a text, null
// none. Everything else is written as a one-key object naming its type:
//   {"int": 3} {"float": 2} {"text": "x"} {"bool": true}
//   {"vector2": [x, y]} {"vector3": [x, y, z]} {"vector4": [x, y, z, w]}
//   {"quaternion": [x, y, z, w]} {"color": [r, g, b]} or [r, g, b, a] {"floats": [...]}
//   {"asset": "Assets/Textures/hero.png"}  the address as a text, and a dependency of the
//                                          asset that holds it
#include <string>
#include <vector>

#include "compile/JsonInput.h"
#include "engine/bundle/PropertyValue.h"

namespace pack {

// Addresses that {"asset": ...} values name, in source order.
using ReferenceList = std::vector<std::string>;

engine::PropertyValue parsePropertyValue(const JsonNode& node, ReferenceList& references);
// An object of name → value, in text order.
std::vector<engine::Property> parseProperties(const JsonNode& node, ReferenceList& references);

}  // namespace pack
