// The Click, DoubleClick and MultiClick records of the gesture cases in gestures/: these
// kinds never reach the scripts, so record.lua cannot see them. Each case is played as
// `gamehost exec --input` plays it (frame 1 at 0 s, one frame every 1/30 s) and the
// recognizer's records of those three kinds are compared with the case's "#C" lines:
//   #C f<frame> click|dclick <id> (<start>)->(<current>)
//   #C f<first>..f<last> multi <id>+<id>...   (frames in a row with the same entries)
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/EngineRuntime.h"
#include "engine/input/InputReplay.h"
#include "engine/input/InputReplayPlayer.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "input/InputManager.h"
#include "input/InputRuntime.h"

namespace {

// GESTURE_CASES may name another folder of cases (generated ones, say).
const std::filesystem::path kCases = std::getenv("GESTURE_CASES") ? std::getenv("GESTURE_CASES") : GAMEHOST_BLACKBOX_GESTURES;

std::vector<std::string> expectedClicks(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("#C ", 0) == 0) lines.push_back(line.substr(3));
    return lines;
}

double lastEventTime(const std::filesystem::path& file) {
    double last = 0;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        char* end = nullptr;
        const double time = std::strtod(line.c_str(), &end);
        if (end != line.c_str()) last = std::max(last, time);
    }
    return last;
}

std::string point(glm::vec3 v) { return fmt::format("({:g},{:g})", v.x, v.y); }

class GestureClicks : public ::testing::TestWithParam<std::string> {
protected:
    GestureClicks() {
        engine::Time::setSource(clock);
        engine::Player::addSystem(engine::PlayerPhase::PreLateUpdate, &input::InputManager::Update);
    }

    // Plays the case and returns its click records in the "#C" form.
    std::vector<std::string> play(const std::filesystem::path& file, double seconds) {
        auto replay = engine::loadInputReplay(file.string());
        EXPECT_TRUE(replay.ok()) << replay.error;
        if (!replay.ok()) return {};
        engine::InputReplayPlayer::install(std::move(*replay.replay));

        std::vector<std::string> seen;
        int frame = 0;
        auto single = [&](const char* kind) {
            return [&seen, &frame, kind](input::InputDataList& list) {
                for (const auto& d : list)
                    seen.push_back(fmt::format("f{} {} {} {}->{}", frame, kind, d.Id, point(d.Start), point(d.Current)));
            };
        };
        input::InputManager::Click().add(single("click"));
        input::InputManager::DoubleClick().add(single("dclick"));
        // MultiClick fires every frame while it holds entries: runs of frames in a row with
        // the same entries are one line.
        std::string lastIds;
        int runFirst = 0, runLast = -1;
        size_t runLine = 0;
        input::InputManager::MultiClick().add([&](input::InputDataList& list) {
            std::string ids;
            for (const auto& d : list) ids += (ids.empty() ? "" : "+") + std::to_string(d.Id);
            if (ids == lastIds && runLast == frame - 1 && runLine + 1 == seen.size()) {
                runLast = frame;
                seen.back() = fmt::format("f{}..f{} multi {}", runFirst, runLast, ids);
                return;
            }
            lastIds = ids;
            runFirst = runLast = frame;
            seen.push_back(fmt::format("f{}..f{} multi {}", frame, frame, ids));
            runLine = seen.size() - 1;
        });

        const double step = 1.0 / 30;
        for (frame = 1; (frame - 1) * step <= seconds; ++frame) {
            if (frame > 1) clock->advance(step);
            engine::Player::runFrame();
        }
        return seen;
    }

    engine::EngineRuntime engine;
    input::InputRuntime input;
    std::shared_ptr<engine::ManualTimeSource> clock = std::make_shared<engine::ManualTimeSource>();
};

TEST_P(GestureClicks, MatchTheCase) {
    const auto file = kCases / (GetParam() + ".replay");
    const auto expected = expectedClicks(file);
    const auto seen = play(file, lastEventTime(file) + 1.0);
    EXPECT_EQ(seen, expected) << file;
}

// Every case of the folder, by name.
std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kCases))
        if (entry.path().extension() == ".replay") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Cases, GestureClicks, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
