// The scripts' loading screen, and the small text rules of the update screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/ContentRuntime.h"
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "host/scene/SceneRuntime.h"
#include "resource/ResourceRuntime.h"
#include "resource/update/LoadingComponent.h"
#include "resource/update/UpdateTexts.h"
#include "support/EngineTest.h"

namespace resource::testing {
namespace {

// Each test gets a new fixture, so the three runtimes are registered again before any test body
// asks for the loading screen.
class LoadingComponentTest : public EngineTest {
protected:
    LoadingComponentTest() {
        runtimes.add<content::ContentRuntime>();
        runtimes.add<host::SceneRuntime>();
        runtimes.add<resource::ResourceRuntime>();
    }
};

TEST_F(LoadingComponentTest, StartsByShowingTheVersionAndRunningTheBarToTwentyOverFiveSeconds) {
    auto versions = std::make_shared<content::Versions>();
    versions->versionHeader = "1.4";
    content::Assets::setVersions(versions);
    auto screen = LoadingComponent::instance();
    frame();
    EXPECT_EQ(screen->version_text->text(), "1.4.");
    // Seventy-five frames make 2.5 s, so a frame is 1/30 s. The bounds are loose because only the
    // end value, not the pace of the bar, is fixed here.
    frames(75);  // 2.5 s
    EXPECT_GT(screen->value(), 5.0f);
    EXPECT_LT(screen->value(), 20.0f);
    EXPECT_EQ(screen->pro_text->text(), update_texts::percent(screen->value()));
    // With the frames above, 1 + 75 + 90 = 166 frames or about 5.5 s have run, past the five
    // seconds, so the bar must rest at exactly 20.
    frames(90);
    EXPECT_FLOAT_EQ(screen->value(), 20.0f);
    EXPECT_EQ(screen->pro_text->text(), "20%");

    // A new animation replaces the running one.
    auto first = screen->DOValue(90, 10);
    // Three frames are far short of the ten seconds, so the first animation can only be inactive
    // below because the second one replaced it.
    frames(3);
    auto second = screen->DOValue(50, 1);
    EXPECT_FALSE(first->isActive());
    // Forty frames are about 1.3 s, enough for the one-second animation. A surviving first
    // animation would keep pulling the value towards 90.
    frames(40);
    EXPECT_FLOAT_EQ(screen->value(), 50.0f);
    screen->setValue(33.4f);
    EXPECT_EQ(screen->pro_text->text(), "33%");
}

TEST_F(LoadingComponentTest, TheTitleTakesItsPicturesSizeAndShrinksOnNarrowScreens) {
    // The process id keeps test processes that run side by side out of each other's directory.
    auto dataPath = std::filesystem::temp_directory_path() / ("gamehost-loading-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataPath / "Resources/UI/loading");
    {
        // A PNG signature and IHDR chunk: 640 x 320.
        const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                     0,    0,   2,   0x80, 0,   0,    1,    0x40};
        // The 24 bytes end right after the height: 0x0280 is 640 and 0x0140 is 320. With no pixel
        // data behind them, the size has to come from the header. The temporary stream closes with
        // this statement, so the file is complete before it is used.
        std::ofstream(dataPath / "Resources/UI/loading/logo.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png), sizeof png);
    }
    engine::Application::setDataPath(dataPath.string());
    auto screen = LoadingComponent::instance();
    frame();
    EXPECT_FALSE(screen->title->gameObject()->activeSelf());

    struct Case {
        int width, height;
        float scale;
    };
    // The scale follows the aspect ratio against 1080/1920 = 0.5625, capped at 1: 900/2000 = 0.45,
    // and 0.45/0.5625 = 0.8. The wide case comes last to show that the scale returns to 1 on the
    // same screen.
    for (const Case& c : {Case{1080, 1920, 1.0f}, Case{900, 2000, 0.8f}, Case{1920, 1080, 1.0f}}) {
        engine::Screen::setSize(c.width, c.height);
        screen->setTitle("logo");
        EXPECT_TRUE(screen->title->gameObject()->activeSelf());
        auto area = screen->title->gameObject()->getComponent<engine::ui::RectArea>();
        ASSERT_TRUE(area);
        EXPECT_EQ(area->width, 640);
        EXPECT_EQ(area->height, 320);
        EXPECT_FLOAT_EQ(screen->title->transform()->localScale().x, c.scale) << c.width << "x" << c.height;
    }
    std::filesystem::remove_all(dataPath);
}

TEST_F(LoadingComponentTest, GameTextsAndVisibility) {
    auto screen = LoadingComponent::instance();
    screen->setGameName("Knights");
    screen->setGameType("RPG");
    EXPECT_EQ(screen->gameName(), "Knights");
    EXPECT_EQ(screen->gameType(), "RPG");
    EXPECT_TRUE(screen->gameNameVisible());
    screen->setGameNameVisible(false);
    EXPECT_FALSE(screen->gameNameVisible());
}

TEST(UpdateTexts, DottedVersionsGiveTheirFirstTwoNumbers) {
    struct Case {
        const char* text;
        bool ok;
        long major, minor;
    };
    for (const Case& c : {Case{"1.2", true, 1, 2}, Case{"1.2.9", true, 1, 2}, Case{"10.03.1.4", true, 10, 3},
                          Case{"1", false, 0, 0}, Case{"", false, 0, 0}, Case{"1.x", false, 0, 0},
                          Case{"1.2beta", false, 0, 0}, Case{"-1.2", false, 0, 0}, Case{".2", false, 0, 0}}) {
        auto parsed = update_texts::majorMinor(c.text);
        // This has to be an ASSERT, since the lines below dereference the result when a version is
        // expected.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(parsed->major, c.major) << c.text;
            EXPECT_EQ(parsed->minor, c.minor) << c.text;
        }
    }
    // The f0 format keeps no decimals and rounds, so 42.6 becomes 43.
    EXPECT_EQ(update_texts::fill("正在为您初始化资源... {0:f0}%", 42.6), "正在为您初始化资源... 43%");
    EXPECT_EQ(update_texts::clearing(3, 7), "清理未使用的资源 3/7");
}

}  // namespace
}  // namespace resource::testing
