#pragma once
// Internal to the engine layer: one function per part of its state, each defined beside the
// subsystem it belongs to. Only EngineRuntime calls them, in its documented order.
#include "engine/core/Owned.h"

namespace engine::parts {

OwnedPart application();
OwnedPart screen();
OwnedPart time();
OwnedPart layers();
OwnedPart player();
OwnedPart scenes();
OwnedPart destroyer();
OwnedPart routines();
OwnedPart input();
OwnedPart inputDevice();
OwnedPart inputReplay();
OwnedPart immediateGui();
OwnedPart disk();
OwnedPart webRequests();
OwnedPart bundles();
OwnedPart assetLoads();
OwnedPart uiToolkit();
OwnedPart audio();
OwnedPart terminalDisplay();
OwnedPart tweens();
OwnedPart navMesh();
OwnedPart render();
OwnedPart renderTexturePool();
OwnedPart physics();
OwnedPart rig();

}  // namespace engine::parts
