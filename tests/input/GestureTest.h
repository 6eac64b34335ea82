#pragma once
// The recognizer driven as the Launcher drives it: fingers and the mouse fed through the
// engine's input device, the frame pass run after the updates of every frame, and every
// record of the seven events written down as a short text, frame by frame.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/app/Application.h"
#include "engine/input/InputDevice.h"
#include "input/InputManager.h"
#include "input/InputRuntime.h"
#include "support/EngineTest.h"

class GestureTest : public EngineTest {
protected:
    // Frame lengths of 1/16 s keep every time an exact binary fraction.
    static constexpr double kStep = 1.0 / 16;

    GestureTest() {
        runtimes.add<input::InputRuntime>();
        engine::Screen::setSize(1000, 800);
        engine::Player::addSystem(engine::PlayerPhase::PreLateUpdate, &input::InputManager::Update);
        using input::InputManager;
        record(InputManager::Down(), "Down");
        record(InputManager::Up(), "Up");
        record(InputManager::Click(), "Click");
        record(InputManager::MultiClick(), "Multi");
        record(InputManager::DoubleClick(), "DClick");
        record(InputManager::Holding(), "Hold");
        record(InputManager::Sliding(), "Slide");
    }

    // "Kind id", with "~" for a record that continues its gesture (Stay), one frame per
    // call of step(); e.g. "Hold 0~".
    void record(input::InputEvent& event, std::string kind) {
        event.add([this, kind](input::InputDataList& list) {
            for (const auto& d : list) {
                current.push_back(kind + " " + std::to_string(d.Id) + (d.Stay ? "~" : ""));
                records.push_back(d);
            }
        });
    }

    // Runs one frame and returns what it emitted, "," between records ("" for nothing).
    std::string step(double seconds = kStep) {
        current.clear();
        frame(seconds);
        std::string text;
        for (const auto& r : current) text += (text.empty() ? "" : ",") + r;
        return text;
    }
    // What `count` frames emitted, frames separated by " | ".
    std::string steps(int count, double seconds = kStep) {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i ? " | " : "") + step(seconds);
        return text;
    }

    void press(int id, glm::vec2 p) { engine::InputDevice::touchDown(id, p); }
    void move(int id, glm::vec2 p) { engine::InputDevice::touchMove(id, p); }
    void release(int id) { engine::InputDevice::touchUp(id); }
    void release(int id, glm::vec2 p) { engine::InputDevice::touchUp(id, p); }
    void cancel(int id) { engine::InputDevice::touchCancel(id); }

    // Lets a new pointer id's first click go by, so that later quick releases are Clicks.
    void settle(int id, glm::vec2 p = {100, 100}) {
        press(id, p);
        step();
        release(id);
        step();
        frames(16, kStep);  // a second passes
        current.clear();
        records.clear();
    }

    std::vector<std::string> current;
    std::vector<input::InputData> records;
};
