#pragma once
// The content system's and the resource front-end's share of the Launcher's hooks: the
// start-up initialization, the scene manager's binding of the start scene, the "shader"
// label, and the chunk reader over the content bundles (outside simulation mode, where
// the session reads plain files). The session composes these after composeHost(): a host
// composed without them boots with no content system (as tests of the shell do).
namespace host {

struct LauncherHooks;

void composeContent(LauncherHooks& hooks);

}  // namespace host
