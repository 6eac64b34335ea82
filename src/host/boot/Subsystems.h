#pragma once
// The owners of the host's layers above the engine, created in the order the layers build on
// each other and destroyed in reverse:
//   bridge::BridgeRuntime     the report of script errors
//   content::ContentRuntime   settings, requests, scheduler, recycle bin, downloads
//   host::SceneRuntime        the host's scene manager
//   resource::ResourceRuntime the script-facing loader, handles, shaders, update settings
//   presentation::CharacterRuntime the character part pool and skin systems
//   presentation::ModelViewRuntime the model views' timers and pooled UI model views
//   net::NetRuntime           network time
//   input::InputRuntime       the gesture recognizer
//   host::DisplayRuntime      log switch, memory size, resolution table, frame rate
//   platform::PlatformRuntime service back-ends, preferences, dispatcher, the facade
//   timeline::TimelineRuntime the timelines' sound counters
// The engine's owner (engine::EngineRuntime) is made before and destroyed after them: the
// host session holds both, in that order; so do the fixtures of host-level tests.
#include "bridge/BridgeRuntime.h"
#include "content/ContentRuntime.h"
#include "host/display/DisplayRuntime.h"
#include "host/scene/SceneRuntime.h"
#include "input/InputRuntime.h"
#include "net/NetRuntime.h"
#include "presentation/character/CharacterRuntime.h"
#include "presentation/modelview/ModelViewRuntime.h"
#include "platform/PlatformRuntime.h"
#include "resource/ResourceRuntime.h"
#include "timeline/TimelineRuntime.h"

namespace host {

class Subsystems {
private:
    // Declaration order is the creation order.
    bridge::BridgeRuntime bridge_;
    content::ContentRuntime content_;
    SceneRuntime scenes_;
    resource::ResourceRuntime resource_;
    presentation::CharacterRuntime characters_;
    presentation::ModelViewRuntime modelViews_;
    net::NetRuntime net_;
    input::InputRuntime input_;
    DisplayRuntime display_;
    platform::PlatformRuntime platform_;
    timeline::TimelineRuntime timeline_;
};

}  // namespace host
