// The resolution table and the frame-rate component.
#include <filesystem>
#include <fstream>

#include "content/ContentRuntime.h"
#include "content/config/LauncherParam.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/ImmediateGui.h"
#include "host/display/DisplayRuntime.h"
#include "host/display/FrameRate.h"
#include "host/display/LogSwitch.h"
#include "host/display/ResolutionManager.h"
#include "host/display/SystemMemory.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

namespace {

using host::ResolutionManager;

// Registers the content and display runtimes for each test, so the resolution table starts out
// empty.
class DisplayTest : public EngineTest {
protected:
    DisplayTest() {
        runtimes.add<content::ContentRuntime>();
        runtimes.add<host::DisplayRuntime>();
    }
};

// Exact halves go to the even neighbour: 1082 * 3 / 4 is 811.5 and gives 812, while 1078 * 3 / 4
// is 808.5 and gives 808. Rounding halves up would give 809 in the second case.
TEST_F(DisplayTest, TheTableHoldsFullThreeQuarterAndHalfSizeRoundedToEven) {
    struct Case {
        int width, height;
        std::vector<int32_t> widths, heights;
    };
    const Case cases[] = {
        {1080, 2340, {1080, 810, 540}, {2340, 1755, 1170}},
        {1082, 2342, {1082, 812, 541}, {2342, 1756, 1171}},  // 811.5 -> 812, 1756.5 -> 1756
        {1078, 1, {1078, 808, 539}, {1, 1, 0}},              // 808.5 -> 808, 0.75 -> 1, 0.5 -> 0
    };
    for (const auto& c : cases) {
        // init() adds to the table instead of replacing it, so each case needs a restart to find
        // its own values at the front.
        restart();
        engine::Screen::setSize(c.width, c.height);
        ResolutionManager::init(7);
        // Index 0 holds the widths and index 1 the heights, in matching order.
        EXPECT_EQ(ResolutionManager::resolutionWidths()[0], c.widths) << c.width;
        EXPECT_EQ(ResolutionManager::resolutionWidths()[1], c.heights) << c.height;
    }
    EXPECT_TRUE(log.contains("1078,1"));
}

TEST_F(DisplayTest, QualitySwitchesBetweenFullAndHalfSize) {
    engine::Screen::setSize(1080, 2340);
    ResolutionManager::init(0);
    int scaled = 0;
    // Packs both numbers into one: 1080 and 1920 become 10801920.
    ResolutionManager::setContentScaleHook([&](int w, int h) { scaled = w * 10000 + h; });
    // Quality 2 picks half size, so 1080 x 2340 becomes 540 x 1170.
    ResolutionManager::setQuality(2);
    EXPECT_EQ(ResolutionManager::getWidth(), 540);
    EXPECT_EQ(ResolutionManager::getHeight(), 1170);
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_TRUE(engine::Screen::fullScreen());
    // The hook receives 1080 x 1920, not the 540 x 1170 just set on the screen.
    EXPECT_EQ(scaled, 1080 * 10000 + 1920);
    EXPECT_TRUE(log.contains("SetResolution:2"));
    // Quality 0 changes nothing, and the half size from the call before stays; quality 1 goes back
    // to full size.
    ResolutionManager::setQuality(0);
    EXPECT_EQ(ResolutionManager::getWidth(), 540);
    ResolutionManager::setQuality(1);
    EXPECT_EQ(ResolutionManager::getWidth(), 1080);
}

TEST_F(DisplayTest, IndicesWrapAroundTheTable) {
    engine::Screen::setSize(1080, 2340);
    ResolutionManager::init(0);
    ResolutionManager::init(0);  // from the same screen: six entries
    ASSERT_EQ(ResolutionManager::resolutionWidths()[0].size(), 6u);
    // The widths are now 1080, 810, 540, 1080, 810, 540, so index 4 is 810.
    ResolutionManager::SetResolution(4);
    EXPECT_EQ(ResolutionManager::getWidth(), 810);
    ResolutionManager::SetResolution(-1);  // counts from the end
    // -1 plus the six entries gives 5, the last entry, which is 540 wide.
    EXPECT_EQ(ResolutionManager::index(), 5);
    EXPECT_EQ(ResolutionManager::getWidth(), 540);
}

TEST_F(DisplayTest, SetResolutionWithoutATableChangesNothing) {
    engine::Screen::setSize(800, 600);
    // init() was not called, so there is no entry to wrap the index into; the call only logs, and
    // getWidth() gives the screen's own width.
    ResolutionManager::SetResolution(2);
    EXPECT_EQ(engine::Screen::width(), 800);
    EXPECT_EQ(ResolutionManager::getWidth(), 800);
    EXPECT_TRUE(log.contains("SetResolution:2 ignored: the resolution table is empty"));
}

// The limit itself is not low: 4039 is below it and 4040 is not. GetMem changes at the same point,
// from 3 to 4.
TEST_F(DisplayTest, MemoryBelow4040MegabytesIsLowPerformance) {
    host::SystemMemory::setSizeMB(4039);
    EXPECT_TRUE(ResolutionManager::IsLowPerformance());
    EXPECT_EQ(ResolutionManager::GetMem(), 3);
    host::SystemMemory::setSizeMB(4040);
    EXPECT_FALSE(ResolutionManager::IsLowPerformance());
    EXPECT_EQ(ResolutionManager::GetMem(), 4);
    // Clears the fixed value, so the size is read from the system again.
    host::SystemMemory::setSizeMB(std::nullopt);
    EXPECT_GT(host::SystemMemory::sizeMB(), 0);  // the machine's own
}

// The screen size is fixed because the position of the label depends on it.
class FrameRateTest : public EngineTest {
protected:
    FrameRateTest() {
        runtimes.add<content::ContentRuntime>();
        runtimes.add<host::DisplayRuntime>();
        engine::Application::setDataPath("/nonexistent");  // default launcher parameters: not a release build
        content::LauncherParam::reload();
        engine::Screen::setSize(1000, 800);
    }
};

TEST_F(FrameRateTest, SetsTheTargetFrameRateAndMeasuresOnceASecond) {
    auto rate = engine::GameObject::create("fps")->addComponent<host::FrameRate>();
    // Set before the first frame, which is when the component applies its values.
    rate->Fram = 45;
    // Steps of 0.25 and 0.125 are exact in binary, so four or eight of them add up to exactly one
    // second and the measurement falls on the expected frame.
    frame(0.25);
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    frames(2, 0.25);
    EXPECT_EQ(host::FrameRate::_fps(), 0);  // 0.75 s: not measured yet
    frame(0.25);
    EXPECT_EQ(host::FrameRate::_fps(), 4);  // 4 frames in 1 s
    // The count starts again at zero after each measurement, so the next second gives 8 and not
    // 12.
    EXPECT_EQ(host::FrameRate::_frameNumber(), 0);
    frames(8, 0.125);
    EXPECT_EQ(host::FrameRate::_fps(), 8);
    ASSERT_EQ(engine::ImmediateGui::labels().size(), 1u);
    const auto& label = engine::ImmediateGui::labels()[0];
    EXPECT_EQ(label.text, "FPS:8");
    // The label sits 50 above the bottom edge: 800 - 50 = 750.
    EXPECT_EQ(label.rect, (engine::ScreenRect{0, 750, 100, 60}));
    EXPECT_EQ(label.style.fontSize, 35);
    EXPECT_TRUE(label.style.bold);
    EXPECT_EQ(label.style.textColor, engine::Color(1, 1, 1, 1));
    rate->setEnabled(false);
    // Labels are rebuilt each frame, so the disabled component's label disappears only after
    // another frame.
    frame();
    EXPECT_TRUE(engine::ImmediateGui::labels().empty());
}

TEST_F(FrameRateTest, EnableLogOffSilencesTheEngineLog) {
    auto rate = engine::GameObject::create("fps")->addComponent<host::FrameRate>();
    rate->enableLog = false;
    // The switch takes effect when the component runs, not when the field is set.
    frame();
    engine::Log::warning("not written");
    EXPECT_FALSE(log.contains("not written"));
    // The log is switched for the whole engine, not for this component, and can be turned on again
    // from outside it.
    host::LogSwitch::setEnabled(true);
    engine::Log::warning("written");
    EXPECT_TRUE(log.contains("written"));
}

TEST_F(FrameRateTest, AReleaseBuildShowsAndCountsNothing) {
    auto dir = testFolder("framerate");
    std::filesystem::create_directories(dir / "Resources");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before reload() reads it.
    std::ofstream(dir / "Resources" / "LauncherParam.json") << R"({"release":false,"aab":true,"channel":"taptap","unZipSize":0})";
    engine::Application::setDataPath(dir.string());
    content::LauncherParam::reload();
    ASSERT_TRUE(host::FrameRate::isRelease());
    engine::GameObject::create("fps")->addComponent<host::FrameRate>();
    // Four seconds pass, well beyond the one-second measuring period, so a zero rate means that
    // nothing was counted and not that the measurement was still to come.
    frames(40, 0.1);
    EXPECT_EQ(host::FrameRate::_fps(), 0);
    EXPECT_EQ(host::FrameRate::_frameNumber(), 0);
    EXPECT_TRUE(engine::ImmediateGui::labels().empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
