/*
 * Keeps a list of callbacks, runs them in order and collects the labels they draw until the next
 * run clears them. The first addPass hooks runPass into the player loop, and the inPass flag, set
 * only while runPass is working, decides whether label records or drops.
 */
#include "engine/input/ImmediateGui.h"

#include <algorithm>
#include <memory>

#include "engine/EngineParts.h"
#include "engine/time/Player.h"

namespace engine {
namespace {

struct PassEntry {
    int id;
    ImmediateGui::Pass run;
};

struct GuiState {
    std::vector<std::shared_ptr<PassEntry>> passes;
    std::vector<GuiLabel> labels;
    int nextId = 1;
    int systemId = 0;
    bool inPass = false;
};

constinit Owned<GuiState> owned{"the immediate-mode UI", "engine::EngineRuntime"};
GuiState& gui() { return owned.current(); }

}  // namespace

OwnedPart parts::immediateGui() { return owned.create(); }

int ImmediateGui::addPass(Pass pass) {
    auto& g = gui();
    if (g.systemId == 0) g.systemId = Player::addSystem(PlayerPhase::PostLateUpdate, &ImmediateGui::runPass);
    int id = g.nextId++;
    g.passes.push_back(std::make_shared<PassEntry>(PassEntry{id, std::move(pass)}));
    return id;
}

void ImmediateGui::removePass(int id) {
    std::erase_if(gui().passes, [id](const auto& entry) { return entry->id == id; });
}

void ImmediateGui::label(const ScreenRect& rect, std::string_view text, const GuiStyle& style) {
    auto& g = gui();
    if (g.inPass) g.labels.push_back({rect, std::string(text), style});
}

const std::vector<GuiLabel>& ImmediateGui::labels() { return gui().labels; }

void ImmediateGui::runPass() {
    auto& g = gui();
    g.labels.clear();
    g.inPass = true;
    // The copy shares ownership of the entries, so a pass that removes itself stays alive until it
    // returns. A pass added during the run first runs on the next one.
    auto passes = g.passes;  // a pass may add or remove passes
    for (const auto& entry : passes) {
        try {
            entry->run();
        } catch (...) {
            // Otherwise labels drawn outside a pass would be recorded after an exception.
            g.inPass = false;
            throw;
        }
    }
    g.inPass = false;
}

}  // namespace engine
