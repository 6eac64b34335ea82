#pragma once
// The input device of the headless engine: what fingers and the mouse do, fed by a replay,
// the CLI or a test. Fed events are queued and applied once per frame, at the start of the
// frame (an EarlyUpdate system installed on the first feed), so a frame sees one
// consistent state through Input:
//  - a touch pressed since the last frame reports Began; one that moved, Moved; one that
//    did not, Stationary; one released, Ended; one cancelled, Canceled. Ended and
//    cancelled touches are gone the frame after.
//  - a touch or mouse button never changes state twice in one frame: a release queued in
//    the frame of its press (or a press in the frame of its release) waits for the next
//    frame, and so do the later events of that finger (or of the mouse), keeping order.
//  - events that do not fit (a move of a finger that is not down, a second press of a
//    held button) are ignored; a press of a finger that is already down counts as a move.
// Feeding allocates only while the queues grow; in steady state nothing is allocated.
#include <cstdint>
#include <functional>
#include <optional>

#include <glm/vec2.hpp>

namespace engine {

class InputDevice {
public:
    static void touchDown(int32_t fingerId, glm::vec2 position);
    static void touchMove(int32_t fingerId, glm::vec2 position);
    // Without a position the finger lifts where it last was.
    static void touchUp(int32_t fingerId, std::optional<glm::vec2> position = std::nullopt);
    static void touchCancel(int32_t fingerId);

    static void mouseDown(int button, glm::vec2 position);
    static void mouseMove(glm::vec2 position);
    static void mouseUp(int button, std::optional<glm::vec2> position = std::nullopt);

    // The simulated answer to Input::isPointerOverUI (applied at once, not queued).
    static void setPointerOverUI(bool over);

    // Called at the start of every frame before the queue is applied, with the real time
    // since start: the place for a replay to feed what is due. One source at a time; an
    // empty function removes it.
    using Source = std::function<void(double now)>;
    static void setSource(Source source);

    // Applies the queue to the frame state. Run by the EarlyUpdate system; tests and
    // benchmarks that drive input without the player loop call it themselves.
    static void applyFrame();
    // Adds the EarlyUpdate system unless it is in place (also done by every feed).
    static void install();
};

}  // namespace engine
