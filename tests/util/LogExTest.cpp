/*
 * Checks which messages pass the logger's filter, what severity and level they carry, and when
 * their arguments become text. LogEx keeps its switch, limit and handler in static state, so the
 * fixture resets it on both sides of a test. Messages go either to the default handler, observed
 * through engine::LogCapture, or to a RecordingHandler that stores them in order. Placeholder
 * expansion is tested directly through formatLog, without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "util/log/LogEx.h"

namespace {

using engine::LogSeverity;
using util::LogEx;

struct Recorded {
    std::string kind;
    std::string message;
    // Stays 0 for warnings, errors and exceptions, whose handler methods receive no level.
    uint32_t level = 0;
};

class RecordingHandler : public util::ILogHandler {
public:
    void Info(const std::string& m, uint32_t level) override { lines.push_back({"info", m, level}); }
    void Warning(const std::string& m) override { lines.push_back({"warning", m}); }
    void Error(const std::string& m) override { lines.push_back({"error", m}); }
    void Exception(const std::string& m) override { lines.push_back({"exception", m}); }
    std::vector<Recorded> lines;
};

// An argument whose text form counts how often it is taken.
struct Counted {
    // A pointer, so copies made on the way into the formatter still count into the test's one
    // integer.
    int* conversions;
};
// Declared after LogEx.h, so templates there can find it only through argument-dependent lookup;
// it has to stay in the namespace of Counted.
std::string toLogText(const Counted& c) {
    ++*c.conversions;
    return "counted";
}

class LogExTest : public ::testing::Test {
protected:
    LogExTest() { LogEx::reset(); }
    ~LogExTest() override { LogEx::reset(); }

    // Writes one message at every level and returns what reached the handler, by kind.
    std::vector<std::string> writeEveryLevel() {
        auto handler = std::make_shared<RecordingHandler>();
        // A null handler is left in place, so the recorder then stays empty and shows that nothing
        // was delivered.
        if (LogEx::LogHandler()) LogEx::LogHandler(handler);
        LogEx::Info("i");
        LogEx::InfoWithLevel("d1", 1);
        LogEx::InfoWithLevel("d4", 4);
        LogEx::Warning("w");
        LogEx::Error("e");
        LogEx::Exception("x");
        std::vector<std::string> seen;
        for (const auto& line : handler->lines) seen.push_back(line.message);
        return seen;
    }
};

TEST_F(LogExTest, DefaultsWriteToTheEngineLogAtTheMatchingSeverity) {
    engine::LogCapture capture;
    LogEx::Info("hello");
    LogEx::InfoWithLevel("detail", 1);
    LogEx::Warning("careful");
    LogEx::Error("broken");
    LogEx::Exception("thrown");
    // Five calls give four lines: detail 1 has raw level 3 + 1 = 4, which the default limit
    // rejects.
    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.texts(LogSeverity::Info), std::vector<std::string>{"hello"});
    EXPECT_EQ(capture.texts(LogSeverity::Warning), std::vector<std::string>{"careful"});
    EXPECT_EQ(capture.texts(LogSeverity::Error), std::vector<std::string>{"broken"});
    EXPECT_EQ(capture.texts(LogSeverity::Exception), std::vector<std::string>{"thrown"});
}

TEST_F(LogExTest, LevelSwitchAndHandlerFilter) {
    struct Case {
        int32_t level;
        bool enable;
        bool handler;
        std::vector<std::string> expected;
    };
    // Exceptions pass at limit 0, errors at 1 and plain info at 3, while a detail message needs 3
    // plus its detail. Limit 4 therefore admits d1 (4) but not d4 (7). A limit of -1 admits every
    // level, yet Enable(false) still silences everything.
    const std::vector<Case> cases = {
        {3, true, true, {"i", "w", "e", "x"}},
        {1, true, true, {"e", "x"}},
        {0, true, true, {"x"}},
        {4, true, true, {"i", "d1", "w", "e", "x"}},
        {-1, true, true, {"i", "d1", "d4", "w", "e", "x"}},
        {-1, false, true, {}},
        {3, true, false, {}},
    };
    for (const auto& c : cases) {
        // Without this, a null handler from one case would carry over and keep the recorder out of
        // the next.
        LogEx::reset();
        LogEx::LogLevel(c.level);
        LogEx::Enable(c.enable);
        if (!c.handler) LogEx::LogHandler(nullptr);
        engine::LogCapture capture;
        EXPECT_EQ(writeEveryLevel(), c.expected) << "level " << c.level << " enable " << c.enable;
        EXPECT_TRUE(capture.lines().empty());
    }
}

TEST_F(LogExTest, HandlerReceivesTheRawDetailLevel) {
    auto handler = std::make_shared<RecordingHandler>();
    LogEx::LogHandler(handler);
    LogEx::LogLevel(-1);
    LogEx::Info("plain");
    LogEx::InfoWithLevel("deep", 2);
    LogEx::InfoWithLevelFormat(5, "n={0}", 7);
    ASSERT_EQ(handler->lines.size(), 3u);
    // Plain info arrives as 3 and details are added to it: 3 + 2 = 5 and 3 + 5 = 8.
    EXPECT_EQ(handler->lines[0].level, 3u);
    EXPECT_EQ(handler->lines[1].level, 5u);
    EXPECT_EQ(handler->lines[2].level, 8u);
    EXPECT_EQ(handler->lines[2].message, "n=7");
}

TEST_F(LogExTest, FormatsOnlyAcceptedMessages) {
    auto handler = std::make_shared<RecordingHandler>();
    LogEx::LogHandler(handler);
    int conversions = 0;
    // Limit 1 rejects info and warnings, so their arguments must not be converted; the error below
    // converts its argument exactly once.
    LogEx::LogLevel(1);
    LogEx::InfoFormat("{0}", Counted{&conversions});
    LogEx::WarningFormat("{0} {1}", Counted{&conversions}, 2);
    EXPECT_EQ(conversions, 0);
    LogEx::ErrorFormat("{0} and {1} at {2}", Counted{&conversions}, 3.5, true);
    EXPECT_EQ(conversions, 1);
    ASSERT_EQ(handler->lines.size(), 1u);
    EXPECT_EQ(handler->lines[0].message, "counted and 3.5 at True");
}

TEST(LogFormatTest, Placeholders) {
    struct Case {
        std::string format;
        std::vector<std::string> args;
        std::string expected;
    };
    // Alignment and format suffixes are accepted but have no effect, so {0,6} gives "v" without
    // padding. A placeholder with no matching argument, or a malformed one, stays in the text as
    // written.
    const std::vector<Case> cases = {
        {"{0} + {1} = {2}", {"1", "2", "3"}, "1 + 2 = 3"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{{literal}} {0}", {"x"}, "{literal} x"},
        {"{0,6} {0:x}", {"v"}, "v v"},
        {"missing {3} stays", {"a"}, "missing {3} stays"},
        {"bad {x} and open {", {"a"}, "bad {x} and open {"},
        {"no args", {}, "no args"},
    };
    for (const auto& c : cases) EXPECT_EQ(util::formatLog(c.format, c.args), c.expected) << c.format;
}

}  // namespace
