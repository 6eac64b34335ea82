#include "engine/EngineRuntime.h"

#include "engine/EngineParts.h"

namespace engine {

// Parts are destroyed in the reverse of this order, so a part that others reach while they
// are torn down comes first:
// - facts, clock, layers and the player loop are read by everything;
// - scenes before the destruction queue and routines: routines stop first (their frames may
//   hold objects), then queued destruction is dropped, then every scene and object goes;
// - the services last: unloading bundles destroys their assets and aborting web requests
//   ends their transfers while scenes, objects and routines still exist; the disk
//   simulation outlives the web requests, whose transfers write through it.
EngineRuntime::EngineRuntime() {
    parts_.add(parts::application());
    parts_.add(parts::screen());
    parts_.add(parts::time());
    parts_.add(parts::layers());
    parts_.add(parts::render());   // before scenes: cameras and colliders leave these
    parts_.add(parts::physics());  // as their objects go
    parts_.add(parts::renderTexturePool());
    parts_.add(parts::rig());
    parts_.add(parts::player());
    parts_.add(parts::scenes());
    parts_.add(parts::destroyer());
    parts_.add(parts::routines());
    parts_.add(parts::input());
    parts_.add(parts::inputDevice());
    parts_.add(parts::inputReplay());
    parts_.add(parts::immediateGui());
    parts_.add(parts::disk());
    parts_.add(parts::webRequests());
    parts_.add(parts::bundles());
    parts_.add(parts::assetLoads());
    parts_.add(parts::uiToolkit());
    parts_.add(parts::audio());
    parts_.add(parts::terminalDisplay());
    parts_.add(parts::tweens());
    parts_.add(parts::navMesh());
}

EngineRuntime::~EngineRuntime() = default;

}  // namespace engine
