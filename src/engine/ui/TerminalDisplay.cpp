/*
 * Writes the shown message box or, when there is none, the shown progress panel to the output
 * stream. install() fills the slot with the state and registers present() as a PostLateUpdate
 * system; uninstall() undoes both. The state remembers what was written last, which is how
 * unchanged content is kept from being written in every frame.
 */
#include "engine/ui/TerminalDisplay.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "engine/EngineParts.h"
#include "engine/core/FindObjects.h"
#include "engine/log/Console.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "engine/ui/Panels.h"

namespace engine::ui {
namespace {

constexpr double kPlainLineInterval = 1.0;  // seconds of real time

struct DisplayState {
    TerminalOptions options;
    int systemId = 0;
    bool lineOpen = false;  // a live line is on the terminal and not yet ended
    std::string lastLine;
    std::string lastShape;
    bool lastFull = false;
    double lastWrite = -1e9;
    std::weak_ptr<MessageBox> presentedBox;
    std::string presentedText;
    bool pressed = false;
};

// Dropped without a last write when the engine's owner goes, with the console's live line:
// a test's output stream may be gone by then.
struct InstalledDisplay {
    std::unique_ptr<DisplayState> state;

    InstalledDisplay() = default;
    InstalledDisplay(InstalledDisplay&&) = default;
    InstalledDisplay& operator=(InstalledDisplay&&) = default;
    // A moved-from value holds a null state, so its destructor leaves the live line alone. The
    // moves are defaulted explicitly because declaring a destructor suppresses the implicit ones.
    ~InstalledDisplay() {
        if (state) Console::dropLiveLine();
    }
};

constinit Owned<InstalledDisplay> owned{"the terminal display", "engine::EngineRuntime"};
std::unique_ptr<DisplayState>& slot() { return owned.current().state; }

// The caption without its figures: what changes between phases, not within one.
std::string shapeOf(const std::string& text) {
    // "Loading 45%" and "Loading 46.5%" both become "Loading%", so progress alone does not count
    // as a new phase. The cast matters because isdigit is undefined for negative values, which
    // UTF-8 bytes can be where char is signed.
    std::string shape;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ' ') shape.push_back(c);
    return shape;
}

std::string barText(const ProgressBar* bar, int width) {
    float fill = bar ? bar->normalizedValue() : 0.0f;
    // A fill of 0.25 at width 30 is 7.5, which rounds to 8: eight '#' and 22 '-'. The clamps below
    // keep an out-of-range fill from making either count negative, which would turn into a huge
    // size_t.
    int filled = static_cast<int>(std::lround(fill * static_cast<float>(width)));
    if (filled < 0) filled = 0;
    if (filled > width) filled = width;
    return "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '-') + "]";
}

void endLine(DisplayState& s) {
    if (s.lineOpen) Console::endLiveLine();
    s.lineOpen = false;
    // Forgetting the line lets a terminal draw the same panel text again after a box has
    // interrupted it.
    s.lastLine.clear();
}

bool presentBox(DisplayState& s) {
    std::shared_ptr<MessageBox> box;
    for (auto& candidate : findObjectsOfType<MessageBox>())
        if (candidate->shown()) {
            box = candidate;
            break;
        }
    if (!box) {
        // Forgetting the box means that the same one, shown again later with the same text, is
        // written and can be pressed anew.
        s.presentedBox.reset();
        return false;
    }
    std::string text = box->text();
    // A different box or a changed text starts over: it is written and becomes pressable again.
    // This branch returns before the press below, so a text is written at least one call before
    // its button is clicked.
    if (s.presentedBox.lock() != box || s.presentedText != text) {
        endLine(s);
        auto button = box->button.lock();
        std::string prompt = "[ " + (button ? button->label() : std::string("OK")) + " ]";
        if (s.options.terminal && !s.options.autoConfirm) prompt += " (Enter)";
        *s.options.out << text << "\n" << prompt << "\n" << std::flush;
        s.presentedBox = box;
        s.presentedText = std::move(text);
        s.pressed = false;
        return true;
    }
    if (s.pressed) return true;
    // The order of the tests means enterPressed is polled only on a terminal without autoConfirm,
    // and only while a written box waits for its press.
    bool press = !s.options.terminal || s.options.autoConfirm || (s.options.enterPressed && s.options.enterPressed());
    if (press) {
        // Set before click(), whose handlers may lead back into present(), for instance through
        // uninstall(); the flag stops a second press. The state is not touched after the click.
        s.pressed = true;
        if (auto button = box->button.lock()) button->click();
    }
    return true;
}

void presentPanel(DisplayState& s) {
    std::shared_ptr<ProgressPanel> panel;
    for (auto& candidate : findObjectsOfType<ProgressPanel>())
        if (isShown(*candidate)) {
            panel = candidate;
            break;
        }
    if (!panel) {
        endLine(s);
        return;
    }
    auto bar = panel->bar.lock();
    auto caption = panel->caption.lock();
    auto value = panel->valueLabel.lock();
    std::string captionText = caption ? caption->text() : std::string();
    std::string line = barText(bar.get(), s.options.barWidth);
    if (value) line += " " + value->text();
    if (!captionText.empty()) line += "  " + captionText;
    if (line == s.lastLine) return;

    if (s.options.terminal) {
        Console::showLiveLine(*s.options.out, line);
        s.lineOpen = true;
        s.lastLine = std::move(line);
        return;
    }
    std::string shape = shapeOf(captionText);
    bool full = bar && bar->normalizedValue() >= 1.0f;
    double now = Time::realtimeSinceStartup();
    // Plain output is limited here. With an unchanged caption shape, a line written at 10.0 s
    // holds back one at 10.4 s, and one at 11.0 s goes out. A held line leaves the last* fields as
    // they were, so later calls still compare with what was really written. The initial lastWrite
    // lies far in the past, which lets the first line through.
    bool write = shape != s.lastShape || (full && !s.lastFull) || now - s.lastWrite >= kPlainLineInterval;
    if (!write) return;
    *s.options.out << line << "\n" << std::flush;
    s.lastLine = std::move(line);
    s.lastShape = std::move(shape);
    s.lastFull = full;
    s.lastWrite = now;
}

}  // namespace

void TerminalDisplay::install(TerminalOptions options) {
    // Runs before the check of the stream, so installing without a stream just removes the current
    // display. It also keeps a second system from being registered beside the first.
    uninstall();
    if (!options.out) return;
    auto state = std::make_unique<DisplayState>();
    state->options = std::move(options);
    state->systemId = Player::addSystem(PlayerPhase::PostLateUpdate, [] { present(); });
    slot() = std::move(state);
}

void TerminalDisplay::uninstall() {
    auto& state = slot();
    if (!state) return;
    present();  // what the screen shows last is written before the display goes
    endLine(*state);
    Player::removeSystem(state->systemId);
    // Comes last because present() finds the state through slot() and the system's id is stored in
    // it.
    state.reset();
}

bool TerminalDisplay::installed() { return slot() != nullptr; }

void TerminalDisplay::present() {
    auto& state = slot();
    if (!state) return;
    if (presentBox(*state)) return;
    presentPanel(*state);
}

}  // namespace engine::ui

engine::OwnedPart engine::parts::terminalDisplay() { return engine::ui::owned.create(); }
