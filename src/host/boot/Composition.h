#pragma once
// Composes the host: fills the Launcher's hooks with the work of the subsystems that are
// built in, and has each register the component types that content places in templates
// and scenes. Called once by the CLI before the start scene is made; each subsystem adds
// its own lines to composeHost().
namespace host {

void composeHost();

}  // namespace host
