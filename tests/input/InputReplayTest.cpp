// Reading replay files (outside input: every fault named by line) and playing them.
#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/input/InputReplay.h"
#include "engine/input/InputReplayPlayer.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

namespace {

using engine::parseInputReplay;
using Kind = engine::ReplayEvent::Kind;

TEST(InputReplayParse, ReadsEveryEventKind) {
    auto result = parseInputReplay(
        "# a comment\n"
        "screen 1080 1920\r\n"
        "\n"
        "0 down 0 540 960   # trailing comment\n"
        "0.05\tmove 0 541.5 960\n"
        "0.05 up 0\n"
        "0.1 up 0 10 20\n"
        "0.2 cancel 12\n"
        "0.3 mouse-down 2 1 2\n"
        "0.3 mouse-move 3 4\n"
        "0.4 mouse-up 2\n"
        "0.4 mouse-up 1 5 6\n"
        "0.5 ui over\n"
        "0.6 ui off\n");
    // Stops the test on a parse error, since the next line dereferences the optional replay.
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& r = *result.replay;
    ASSERT_TRUE(r.screen);
    EXPECT_EQ(r.screen->width, 1080);
    EXPECT_EQ(r.screen->height, 1920);
    // Fourteen lines less the comment, the screen line and the blank one. The text also mixes in a
    // CRLF ending, a tab and a trailing comment, none of which may disturb the fields.
    ASSERT_EQ(r.events.size(), 11u);
    EXPECT_EQ(r.events[0].kind, Kind::TouchDown);
    // Comments, blank lines and the screen line count, so the number matches what an editor shows.
    EXPECT_EQ(r.events[0].line, 4);
    EXPECT_EQ(r.events[1].position, glm::vec2(541.5f, 960));
    // A release may leave out its position; the flag tells that apart from a release at 0,0.
    EXPECT_FALSE(r.events[2].hasPosition);
    EXPECT_TRUE(r.events[3].hasPosition);
    EXPECT_EQ(r.events[4].kind, Kind::TouchCancel);
    EXPECT_EQ(r.events[4].id, 12);
    EXPECT_EQ(r.events[5].kind, Kind::MouseDown);
    EXPECT_EQ(r.events[6].kind, Kind::MouseMove);
    EXPECT_EQ(r.events[7].kind, Kind::MouseUp);
    EXPECT_EQ(r.events[8].position, glm::vec2(5, 6));
    EXPECT_EQ(r.events[9].kind, Kind::PointerOverUI);
    // Pointer-over-UI events have no finger or button, so id carries the state: 1 for over, 0 for
    // off.
    EXPECT_EQ(r.events[9].id, 1);
    EXPECT_EQ(r.events[10].id, 0);
    EXPECT_TRUE(parseInputReplay("").ok());
    // The mark must be skipped, or it would stick to the word "screen". The \xBF escape ends by
    // itself, as "s" is not a hex digit.
    auto marked = parseInputReplay("\xEF\xBB\xBFscreen 10 20\n0 down 0 1 2\n");  // a byte-order mark
    ASSERT_TRUE(marked.ok()) << marked.error;
    EXPECT_EQ(marked.replay->events.size(), 1u);
}

TEST(InputReplayParse, EveryFaultIsNamedWithItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The order of checks shows in the messages: one extra field gets the event's own usage text,
    // while a very long line is refused as "too many fields" first. Unprintable bytes are shown as
    // "?". The last expected text is split into two literals because two question marks followed
    // by a quote form a trigraph in older C++ standards. Only a time that goes backwards is a
    // fault; the replay above repeats 0.05 and is accepted.
    const Case cases[] = {
        {"0 tap 0 1 1", "line 1: unknown event 'tap'"},
        {"\n0 down 0 1", "line 2: 'down' takes a finger id and x y"},
        {"0 down 0 1 2 3", "line 1: 'down' takes a finger id and x y"},
        {"0 up 0 1", "line 1: 'up' takes a finger id and optionally x y"},
        {"0 cancel", "line 1: 'cancel' takes a finger id"},
        {"0 mouse-down 3 1 1", "line 1: button '3' must be from 0 to 2"},
        {"0 down -1 1 1", "line 1: finger '-1' must be from 0 to 2147483647"},
        {"0 down 99999999999999999999 1 1", "line 1: finger '99999999999999999999' is out of range"},
        {"0 down 1.5 1 1", "line 1: finger '1.5' is not a whole number"},
        {"x down 0 1 1", "line 1: time 'x' is not a number"},
        {"nan down 0 1 1", "line 1: time 'nan' is not a number"},
        {"-1 down 0 1 1", "line 1: time '-1' is negative"},
        {"1e9 down 0 1 1", "line 1: time '1e9' is out of range"},
        {"0 down 0 inf 1", "line 1: x 'inf' is not a number"},
        {"0 down 0 1 2e7", "line 1: y '2e7' is out of range"},
        {"1 down 0 1 1\n0.5 up 0", "line 2: time '0.5' is earlier than the line before"},
        {"0 ui maybe", "line 1: 'ui' takes 'over' or 'off'"},
        {"0", "line 1: an event word must follow the time"},
        {"0 down 0 1 1\nscreen 10 10", "line 2: 'screen' must come before the first event"},
        {"screen 10 10\nscreen 10 10", "line 2: 'screen' is given twice"},
        {"screen 0 10", "line 1: width '0' must be from 1 to 16384"},
        {"screen 10", "line 1: 'screen' takes a width and a height"},
        {"0 down 0 1 1 1 1 1 1 1 1 1 1", "line 1: too many fields"},
        {"0 down \x01\x02 1 1", "line 1: finger '?" "?' is not a whole number"},
    };
    for (const auto& c : cases) {
        auto result = parseInputReplay(c.text);
        EXPECT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }
}

TEST(InputReplayParse, LoadingNamesTheFile) {
    auto dir = testFolder("replay");
    std::filesystem::create_directories(dir);
    auto file = dir / "bad.replay";
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is loaded.
    std::ofstream(file) << "0 down 0 1 1\n0 wiggle\n";
    auto result = engine::loadInputReplay(file.string());
    // Loading puts the path in front of the parser's message and keeps the line number.
    EXPECT_EQ(result.error, "input replay " + file.string() + ": line 2: unknown event 'wiggle'");
    EXPECT_EQ(engine::loadInputReplay((dir / "missing").string()).error,
              "input replay " + (dir / "missing").string() + ": cannot be read");
    // Just the failure is checked: some platforms open a directory as a stream and fail at the
    // first read, others refuse to open it.
    EXPECT_FALSE(engine::loadInputReplay(dir.string()).ok());  // a directory
    // Reached even when a check above fails, as EXPECT does not end the test.
    std::filesystem::remove_all(dir);
}

// The parser tests need no engine, but playing needs its clock and frames. The suite has its own
// name because GoogleTest does not allow TEST and TEST_F in one suite.
class InputReplayPlayerTest : public EngineTest {};

TEST_F(InputReplayPlayerTest, EventsArriveAtTheFirstFrameThatReachesTheirTime) {
    auto result = parseInputReplay(
        "screen 640 480\n"
        "0.1 down 0 10 10\n"    // 0.1 is reached by three steps of 1/30, give or take rounding
        "0.2 move 0 20 10\n"
        "0.21 up 0\n");
    ASSERT_TRUE(result.ok()) << result.error;
    // Installing applies the recorded screen size at once, before a frame has run.
    engine::InputReplayPlayer::install(*result.replay);
    EXPECT_EQ(engine::Screen::width(), 640);
    EXPECT_EQ(engine::Screen::height(), 480);
    std::vector<std::string> seen;
    for (int f = 1; f <= 9; ++f) {
        frame();  // 1/30 s
        // Frames 1, 2, 8 and 9 have no touch, and getTouch(0) would throw there.
        if (engine::Input::touchCount() > 0) {
            auto t = engine::Input::getTouch(0);
            seen.push_back(std::to_string(f) + ":" + engine::touchPhaseName(t.phase));
        }
    }
    // Frame 3 reaches 0.1 s and frame 6 reaches 0.2 s. The release at 0.21 s falls between frames
    // 6 (0.2) and 7 (0.233), so it arrives at frame 7.
    std::vector<std::string> expected = {"3:Began", "4:Stationary", "5:Stationary", "6:Moved", "7:Ended"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(engine::InputReplayPlayer::pending(), 0u);
}

}  // namespace
