#pragma once
// The utility components that content places (DrawGizmosComonent, with the values set in
// the editor), registered with the component types that templates and scenes name.
// Called when the host is composed.
namespace util {

void registerUtilComponentTypes();

}  // namespace util
