#include "engine/time/Player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/EngineParts.h"
#include "engine/app/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/Lifecycle.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Routines.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Frame and fixed step lengths are sums of binary fractions: compare with a tolerance.
constexpr double stepEpsilon = 1e-9;

// Ids stay unique for the process, so a stale id never removes a later owner's system.
int nextSystemId = 1;

struct System {
    int id;
    PlayerPhase phase;
    std::function<void()> run;
    bool removed = false;
};

struct PlayerState {
    bool running = true;
    bool paused = false;
    bool inFrame = false;
    double fixedClock = 0;
    int maxFixedSteps = 50;
    std::vector<std::shared_ptr<System>> systems;
    int passesRunning = 0;      // systems passes in progress (a system may run a frame's work)
    bool erasePending = false;  // removed systems wait until no pass walks the list
};

constinit Owned<PlayerState> owned{"the player loop", "engine::EngineRuntime"};
PlayerState& state() { return owned.current(); }

// Walks the list in place, every frame without allocating: systems added during the pass
// wait for the next one, removed ones are skipped and erased once no pass is running.
void runSystems(PlayerPhase phase) {
    auto& s = state();
    ++s.passesRunning;
    const size_t count = s.systems.size();
    for (size_t i = 0; i < count; ++i) {
        System* system = s.systems[i].get();
        if (system->phase == phase && !system->removed) Lifecycle::guarded(system->run);
    }
    if (--s.passesRunning == 0 && s.erasePending) {
        std::erase_if(s.systems, [](const auto& system) { return system->removed; });
        s.erasePending = false;
    }
}

void runFixedSteps() {
    auto& s = state();
    const double step = Time::fixedDeltaTime();
    const double now = Time::time();
    int steps = 0;
    while (s.fixedClock + step <= now + stepEpsilon) {
        if (steps == s.maxFixedSteps) {
            // Too far behind: drop the rest rather than spiral.
            double behind = now + stepEpsilon - s.fixedClock;
            s.fixedClock += std::floor(behind / step) * step;
            break;
        }
        s.fixedClock += step;
        ++steps;
        Time::setFixedTime(s.fixedClock);
        runSystems(PlayerPhase::FixedUpdate);
        Lifecycle::fixedUpdate();
    }
    Time::setFixedTime(-1);
}

}  // namespace

OwnedPart parts::player() { return owned.create(); }

bool Player::runFrame() {
    auto& s = state();
    if (!s.running || s.inFrame) return false;
    s.inFrame = true;
    Time::beginFrame();
    runSystems(PlayerPhase::EarlyUpdate);
    Scenes::update();
    Lifecycle::startPending();
    runFixedSteps();
    Lifecycle::startPending();
    runSystems(PlayerPhase::PreUpdate);
    Lifecycle::update();
    Routines::resumeFrame();
    runSystems(PlayerPhase::PreLateUpdate);
    Lifecycle::lateUpdate();
    runSystems(PlayerPhase::PostLateUpdate);
    ObjectDestroyer::flushPending();
    Routines::resumeEndOfFrame();
    s.inFrame = false;
    if (Application::quitRequested()) quit();
    return s.running;
}

bool Player::isRunning() { return state().running; }

int Player::addSystem(PlayerPhase phase, std::function<void()> system) {
    auto& s = state();
    int id = nextSystemId++;
    s.systems.push_back(std::make_shared<System>(System{id, phase, std::move(system)}));
    return id;
}

bool Player::removeSystem(int id) {
    auto& systems = state().systems;
    auto it = std::find_if(systems.begin(), systems.end(), [id](const auto& s) { return s->id == id; });
    if (it == systems.end() || (*it)->removed) return false;
    (*it)->removed = true;
    if (state().passesRunning > 0) state().erasePending = true;
    else systems.erase(it);
    return true;
}

void Player::applicationPause(bool paused) {
    if (!state().running) return;
    state().paused = paused;
    Lifecycle::applicationPause(paused);
}

bool Player::isPaused() { return state().paused; }

void Player::quit() {
    auto& s = state();
    if (!s.running) return;
    Lifecycle::applicationQuit();
    s.running = false;
    ObjectDestroyer::destroyAll();
    Routines::stopAll();
}

int Player::maxFixedStepsPerFrame() { return state().maxFixedSteps; }
void Player::setMaxFixedStepsPerFrame(int steps) { state().maxFixedSteps = std::max(1, steps); }

}  // namespace engine
