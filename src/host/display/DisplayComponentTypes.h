#pragma once
// The display components that content places (FrameRate), registered with the component
// types that templates and scenes name. Called when the host is composed.
namespace host {

void registerDisplayComponentTypes();

}  // namespace host
