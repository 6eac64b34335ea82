#include <gtest/gtest.h>

#include "bridge/Bridge.h"
#include "bridge/BridgeRuntime.h"
#include "bridge/ScriptErrors.h"
#include "support/EngineTest.h"

using bridge::ScriptErrors;

namespace {

const std::string kBoom = "main.lua:3: boom";
const std::string kTrace = "stack traceback:\n\tmain.lua:3: in function 'update'";

class ScriptErrorsTest : public EngineTest {
protected:
    ScriptErrorsTest() { runtimes.add<bridge::BridgeRuntime>(); }
    std::vector<std::string> errors() const { return log.texts(engine::LogSeverity::Error); }
    // The error lines written by one report at `seconds` on the engine clock.
    std::vector<std::string> reportAt(double seconds, const std::string& message = kBoom) {
        log.clear();
        clock->set(seconds);
        ScriptErrors::report(message, kTrace);
        return errors();
    }
};

using Lines = std::vector<std::string>;

TEST_F(ScriptErrorsTest, RepeatsAreCountedAndToldAtDoublingIntervalsThenAtQuit) {
    const std::string repeated = kBoom + " … repeated ";
    struct Case {
        double at;
        Lines written;
    };
    const Case cases[] = {
        {10.0, {kBoom + "\n" + kTrace}},  // the first occurrence, whole
        {10.5, {}},
        {11.0, {repeated + "2 times"}},  // 1 s after the first
        {12.9, {}},
        {13.0, {repeated + "4 times"}},  // 2 s after the last line
        {16.9, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(reportAt(c.at), c.written) << "at " << c.at;
    EXPECT_EQ(reportAt(17.0, "other.lua:1: no"), Lines{"other.lua:1: no\n" + kTrace});  // another message: its own

    log.clear();
    ScriptErrors::reportAtQuit();
    EXPECT_EQ(errors(), (Lines{repeated + "5 times", "script errors: 7 in all, 2 distinct; the first: main.lua:3: boom"}));
}

TEST_F(ScriptErrorsTest, AnErrorInEveryFrameOfFiveMinutesWritesAHandfulOfLines) {
    const int frames = 5 * 60 * 30;
    for (int frame = 0; frame < frames; ++frame) {
        ScriptErrors::report("world.lua:73: attempt to call global 'updat' (a nil value)\nmore", kTrace);
        clock->advance(1.0 / 30);
    }
    ScriptErrors::reportAtQuit();
    auto lines = errors();
    EXPECT_LE(lines.size(), 12u);
    ASSERT_GE(lines.size(), 3u);
    // Repeat lines quote the message's first line; the last count is every repeat.
    EXPECT_EQ(lines[lines.size() - 2], "world.lua:73: attempt to call global 'updat' (a nil value) … repeated " +
                                           std::to_string(frames - 1) + " times");
    EXPECT_EQ(lines.back().rfind("script errors: " + std::to_string(frames) + " in all, 1 distinct; ", 0), 0u);
}

TEST_F(ScriptErrorsTest, NoErrorsNoSummary) {
    ScriptErrors::reportAtQuit();
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScriptErrorsTest, StopOnErrorAsksToStopAtTheFirstError) {
    ScriptErrors::report(kBoom, "");
    EXPECT_FALSE(ScriptErrors::stopRequested());  // off by default
    ScriptErrors::setStopOnError(true);
    ScriptErrors::report(kBoom, "");
    EXPECT_TRUE(ScriptErrors::stopRequested());
    EXPECT_EQ(ScriptErrors::total(), 2u);
    EXPECT_EQ(errors(), Lines{kBoom});  // without a traceback, the message alone
}

// Once a VM exists, the engine's guard sends the Lua errors it catches (from any callback the
// engine drives) here; host errors keep going to the exception log.
TEST_F(ScriptErrorsTest, TheEnginesGuardReportsLuaErrorsAndLogsTheRest) {
    bridge::LuaState vm;
    vm.doString("function fails() error('callback broke') end");
    bridge::LuaFunction fails = vm.getFunction("fails");
    ScriptErrors::setStopOnError(true);
    EXPECT_FALSE(engine::Log::guarded([&] { fails.call(); }, "unknown"));
    EXPECT_FALSE(engine::Log::guarded([] { throw std::runtime_error("host broke"); }, "unknown"));
    EXPECT_EQ(ScriptErrors::total(), 1u);
    EXPECT_TRUE(ScriptErrors::stopRequested());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].rfind("[string \"chunk\"]:1: callback broke\nstack traceback:", 0), 0u) << errors()[0];
    EXPECT_EQ(log.texts(engine::LogSeverity::Exception), Lines{"host broke"});
}

// What the report receives: the message a script's pcall would see, and the stack where the
// error was raised (inside a required chunk, under the name the state's namer gives it).
TEST(ScriptErrorTraceback, AFailedCallCarriesTheTracebackOfWhereTheErrorWasRaised) {
    bridge::LuaState vm;
    vm.setChunkReader([](const std::string& name) -> std::optional<std::string> {
        if (name != "game/world") return std::nullopt;
        return "local world = {}\nfunction world.step()\n  updat()\nend\nreturn world";
    });
    vm.setSourceNamer([](const std::string& name) { return "@Assets/Scripts/" + name + ".lua"; });
    vm.start();
    vm.doString("local world = require 'game.world'\nfunction update()\n  world.step()\nend", "@main.lua");
    try {
        vm.getFunction("update").call();
        FAIL() << "no error";
    } catch (const bridge::LuaException& e) {
        EXPECT_STREQ(e.what(), "Assets/Scripts/game/world.lua:3: attempt to call global 'updat' (a nil value)");
        EXPECT_EQ(e.traceback(),
                  "stack traceback:\n"
                  "\tAssets/Scripts/game/world.lua:3: in function 'step'\n"
                  "\tmain.lua:3: in function <main.lua:2>");
    }
    EXPECT_EQ(lua_gettop(vm.raw()), 0);  // the message handler is gone with the call
    // A script's own pcall sees the plain message.
    vm.doString("local ok, e = pcall(update) assert(e == 'Assets/Scripts/game/world.lua:3: attempt to call global \\'updat\\' (a nil value)', e)");
}

}  // namespace
