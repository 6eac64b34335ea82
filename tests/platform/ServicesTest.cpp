// The main-thread dispatcher, the A/B group kept across runs, sign-in and the cloud save on
// the directory games service, and the services file's errors.
#include <filesystem>
#include <fstream>
#include <thread>

#include "PlatformFixture.h"
#include "engine/app/Application.h"
#include "platform/backend/DirectoryGamesService.h"
#include "platform/backend/RemoteConfigBackend.h"
#include "platform/backend/ServicesFile.h"
#include "platform/services/ABTestProxy.h"
#include "platform/services/PlayGameServices.h"
#include "platform/services/Preferences.h"
#include "platform/services/SDKDispatcher.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;
using platform::SDKDispatcher;
using platform::VelaSdkInterface;

namespace {

class ServicesTest : public PlatformTest {
protected:
    // Clears the folder before creating it, since files left by an interrupted run would look like
    // data of a former start.
    ServicesTest() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::Application::setPersistentDataPath(folder.string());
    }
    // The runtimes stop while the folder still exists, so anything they write on the way down does
    // not bring it back after the removal.
    ~ServicesTest() override {
        runtimes.stop();
        fs::remove_all(folder);
    }
    // The application's next start on the same data directory.
    void nextRun() {
        // The clock and the data path are set again for the new run. The same path is what lets it
        // find the former run's preferences and saves.
        restart();
        engine::Time::setSource(clock);
        engine::Application::setPersistentDataPath(folder.string());
    }
    // Runs frames, each with the back-ends' and the facade's per-frame work.
    void serviceFrames(int count) {
        // The back-ends work first, so what they deliver can reach the facade's `Update` in the
        // same turn, and the engine's frame comes last. The back-ends' function is empty when none
        // is installed, hence the test.
        for (int i = 0; i < count; ++i) {
            if (auto& work = platform::ServiceBackends::current().frame) work();
            VelaSdkInterface::Update();
            frame();
        }
    }
    // The stream closes at the end of the statement, so the file is complete on return. Binary
    // mode keeps line ends as given.
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    fs::path folder = testFolder("platform");
};

TEST_F(ServicesTest, PostedActionsRunOnTheMainThreadInOrderEvenWhenOneFails) {
    std::vector<int> ran;
    std::thread worker([&] {
        SDKDispatcher::PostTask([&] { ran.push_back(1); });
        SDKDispatcher::PostTask([] { throw std::runtime_error("boom"); });
        SDKDispatcher::PostTask([&] { ran.push_back(3); });
    });
    // The worker has ended before `ran` is read, and its actions wait in the queue although no
    // dispatcher exists yet.
    worker.join();
    EXPECT_FALSE(SDKDispatcher::Instance());  // made by the main thread only
    SDKDispatcher::ensureInstance();
    ASSERT_TRUE(SDKDispatcher::Instance());
    // Making the dispatcher runs nothing; the waiting actions run in the next frame.
    EXPECT_TRUE(ran.empty());
    frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.contains("SDKDispatcher: boom"));
}

TEST_F(ServicesTest, ActionsFromEightThreadsAreNoneLost) {
    std::atomic<int> posted{0};
    std::vector<int> ran;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // The number is drawn on the posting thread, but the push runs later on the main
            // thread, so `ran` needs no lock. Eight threads with 100 actions each make 800; the
            // order between threads is left open.
            for (int i = 0; i < 100; ++i) SDKDispatcher::PostTask([&, n = posted++] { ran.push_back(n); });
        });
    for (auto& t : threads) t.join();
    SDKDispatcher::ensureInstance();
    frame();
    ASSERT_EQ(ran.size(), 800u);
}

TEST_F(ServicesTest, TheABGroupIsFixedOnceAndReportedOnEveryStart) {
    // An empty object is enough: the fetch succeeds, and the group comes from the variant "1" in
    // the settings.
    write(folder / "remote.json", "{}");
    auto remote = std::make_shared<platform::RemoteConfigBackend>(
        platform::RemoteConfigSettings{{}, (folder / "remote.json").string(), {}, "1"}, "");
    platform::ServiceBackends::current().remoteConfig = remote;
    auto table = std::make_shared<RecordingPeer>(std::vector<std::string>{"OnABTest"});
    platform::ABTestProxy::setGameTable(table);
    platform::ABTestProxy::init();
    // -1 means that no group has been stored yet.
    EXPECT_TRUE(log.contains("abtest1:-1"));
    remote->fetchAndActivate([](bool) {});
    remote->frame();  // the update event
    frames(3);
    EXPECT_EQ(table->calls, (std::vector<std::string>{"OnABTest(gift_inter,1)"}));
    EXPECT_EQ(platform::Preferences::GetInt("gift_inter", -1), 1);
    EXPECT_EQ(platform::Preferences::GetString("ab_fun"), "gift_inter");

    // A later update changes nothing.
    platform::ABTestProxy::MyOnRemoteConfigsUpdateFunction();
    frame();
    EXPECT_EQ(table->calls.size(), 1u);

    nextRun();
    auto again = std::make_shared<RecordingPeer>(std::vector<std::string>{"OnABTest"});
    platform::ABTestProxy::setGameTable(again);
    platform::ABTestProxy::init();
    EXPECT_TRUE(log.contains("abtest1:1"));
    // This run fetches nothing, so the group reported here can come from the stored preferences
    // alone.
    frame();
    EXPECT_EQ(again->calls, (std::vector<std::string>{"OnABTest(gift_inter,1)"}));
}

TEST_F(ServicesTest, AVariantThatIsNoNumberIsGroupZero) {
    auto remote = std::make_shared<platform::RemoteConfigBackend>(platform::RemoteConfigSettings{{}, {}, {}, "b"}, "");
    platform::ServiceBackends::current().remoteConfig = remote;
    // The handler is called directly, without a fetch. The variant "b" must be stored as 0, which
    // differs from the -1 that an absent preference would give.
    platform::ABTestProxy::MyOnRemoteConfigsUpdateFunction();
    EXPECT_EQ(platform::Preferences::GetInt("gift_inter", -1), 0);
}

TEST_F(ServicesTest, AFailedSignInIsRetriedAtMostOncePerMinute) {
    platform::GamesServiceSettings settings;
    // The answers are used in turn: the first attempt is cancelled, the next one succeeds.
    settings.signIns = {platform::SignInStatus::Canceled, platform::SignInStatus::Success};
    settings.directory = (folder / "cloud").string();
    platform::ServiceBackends::current().games = std::make_shared<platform::DirectoryGamesService>(settings);
    auto peer = std::make_shared<RecordingPeer>(std::vector<std::string>{"OnLoginSuccess"});
    VelaSdkInterface::SetLuaTab(peer);
    EXPECT_TRUE(log.contains("[VELASDK]:google play1"));
    advance(10);
    VelaSdkInterface::login();
    // The attempt made by `SetLuaTab` is less than a minute old, so this login just logs that it
    // waits.
    EXPECT_TRUE(log.contains("[VELASDK]:google login2 wait"));
    serviceFrames(3);  // cancelled: retried, but within the minute
    EXPECT_TRUE(peer->calls.empty());
    // Past the minute, so the retry goes out in the frames below and takes the second answer.
    clock->set(61);
    serviceFrames(4);
    EXPECT_EQ(peer->calls, (std::vector<std::string>{"OnLoginSuccess(1,player-1,Player)"}));
    EXPECT_TRUE(VelaSdkInterface::games()->loginLua);
}

TEST_F(ServicesTest, TheCloudSaveIsReadFirstThenWrittenAndReadBackNextRun) {
    platform::ServicesConfig config = platform::ServicesConfig::defaults();
    config.ads.reset();
    platform::ServicesFile::install(config, folder.string());
    std::vector<std::string> loaded;
    VelaSdkInterface::init();
    // The second callback gets the saved data, or nothing when there is no save, noted here as
    // "none". `loaded` lives through both runs, so the second run adds to it.
    VelaSdkInterface::login([] {}, [&](const std::optional<std::string>& data) { loaded.push_back(data.value_or("none")); });
    serviceFrames(2);
    VelaSdkInterface::SaveGame("first");   // opens the game, reads it (nothing yet)
    serviceFrames(3);
    EXPECT_EQ(loaded, (std::vector<std::string>{"none"}));
    // The game is open and has been read by now, so this call does write.
    VelaSdkInterface::SaveGame("level 7");
    serviceFrames(2);
    EXPECT_TRUE(log.contains("[VELASDK]:google play SaveGame back:Success"));

    nextRun();
    platform::ServicesFile::install(config, folder.string());
    VelaSdkInterface::init();
    VelaSdkInterface::login([] {}, [&](const std::optional<std::string>& data) { loaded.push_back(data.value_or("none")); });
    serviceFrames(2);
    // The first save of a run reads before it writes. If it wrote at once, "level 8" would replace
    // "level 7" before the game had seen it.
    VelaSdkInterface::SaveGame("level 8");
    serviceFrames(3);
    EXPECT_EQ(loaded, (std::vector<std::string>{"none", "level 7"}));
}

TEST_F(ServicesTest, OpeningKeepsTheVersionWithTheLongestPlayedTimeAndSetsDamagedOnesAside) {
    using platform::DirectoryGamesService;
    const fs::path cloud = folder / "cloud";
    fs::create_directories(cloud);
    write(cloud / "saveVela.save", DirectoryGamesService::encode("this device", 5000, "a"));
    write(cloud / "saveVela.save.tablet", DirectoryGamesService::encode("the tablet", 9000, "b"));
    // The phone's version has by far the longest time but lacks its last two bytes. It would win
    // if damage went unnoticed, so the 9000 below proves that it was refused.
    const std::string cut = DirectoryGamesService::encode("the phone", 99000, "c");
    write(cloud / "saveVela.save.phone", cut.substr(0, cut.size() - 2));

    platform::GamesServiceSettings settings;
    settings.directory = cloud.string();
    DirectoryGamesService service(settings);
    service.authenticate([](platform::SignInStatus) {});
    std::shared_ptr<platform::SavedGame> game;
    // The service calls back before `open` returns, so `game` can be checked right after it;
    // `read` below does the same.
    service.open("saveVela", [&](platform::SavedGameStatus status, std::shared_ptr<platform::SavedGame> opened) {
        EXPECT_EQ(status, platform::SavedGameStatus::Success);
        game = opened;
    });
    ASSERT_TRUE(game);
    EXPECT_EQ(game->playedTimeMs, 9000);
    std::string bytes;
    service.read(game, [&](platform::SavedGameStatus, std::string data) { bytes = data; });
    EXPECT_EQ(bytes, "the tablet");
    // The damaged version is renamed rather than deleted, so its bytes can still be recovered.
    EXPECT_TRUE(fs::exists(cloud / "saveVela.save.phone.damaged"));
    // The winner's content is now in the main save, and its separate file is gone, so the next
    // opening has no conflict to settle.
    EXPECT_FALSE(fs::exists(cloud / "saveVela.save.tablet"));

    // A file cut short on disk is never read as the save.
    write(cloud / "saveVela.save", cut.substr(0, 40));
    platform::SavedGameStatus status{};
    // `game` was opened from a good file, yet the read looks at the disk again and reports the
    // damage made since.
    service.read(game, [&](platform::SavedGameStatus s, std::string) { status = s; });
    EXPECT_EQ(status, platform::SavedGameStatus::InternalError);
    EXPECT_TRUE(fs::exists(cloud / "saveVela.save.damaged"));
}

TEST_F(ServicesTest, AMalformedServicesFileNamesItsLineAndLeavesTheServicesOff) {
    struct Case {
        std::string text, error;
    };
    const std::vector<Case> cases = {
        {"{\n  \"ads\": {\n    \"sdkKey\": 5\n  }\n}", "services.json:3: \"sdkKey\" must be a text"},
        {"{\n  \"analytics\": {\n  \"collector\": {}\n}}", "services.json:3: \"collector\" needs a \"url\""},
        {"{\n \"gamesService\": {\"signIn\": [\"maybe\"]}\n}", "services.json:2: \"signIn\" takes"},
        {"{\n  \"ads\": {,\n}", "services.json:2: Missing a name for object member."},
        {"{\n  \"ads\": {\"scenario\": \"scenario.json\"}\n}", "scenario.json:3: \"fill\" must be between 0 and 1"},
    };
    write(folder / "scenario.json", "{\n  \"default\": {\n    \"fill\": 2\n  }\n}");
    for (const auto& c : cases) {
        write(folder / "services.json", c.text);
        log.clear();
        EXPECT_FALSE(platform::ServicesFile::install("", folder.string()));
        ASSERT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u);
        // `find` accepts the expected text anywhere in the message, so a case can give just a part
        // of it, as the "signIn" one does.
        EXPECT_NE(log.texts(engine::LogSeverity::Error)[0].find(c.error), std::string::npos)
            << log.texts(engine::LogSeverity::Error)[0];
        // One mistake keeps all back-ends out, also those whose part of the file was valid.
        EXPECT_FALSE(platform::ServiceBackends::current().any());
    }
}

TEST_F(ServicesTest, RemoteValuesComeAfterTheFetchAndFallBackToTheDefaults) {
    write(folder / "remote.json", R"({"coins": 150, "title": "Spring", "on": true})");
    platform::ServicesConfig config;
    config.analytics = false;
    config.remoteConfig = platform::RemoteConfigSettings{{}, (folder / "remote.json").string(), {{"speed", "2"}}, ""};
    platform::ServicesFile::install(config, folder.string());
    VelaSdkInterface::init();
    // The fetch has been started but its result is applied in a frame, so there is no value yet.
    EXPECT_EQ(VelaSdkInterface::RemoteConfigGetValue("coins"), std::nullopt);
    serviceFrames(1);
    // Values come out as text whatever their JSON type: the number 150 as "150" and the boolean as
    // "true".
    EXPECT_EQ(VelaSdkInterface::RemoteConfigGetValue("coins"), "150");
    EXPECT_EQ(VelaSdkInterface::RemoteConfigGetValue("title"), "Spring");
    EXPECT_EQ(VelaSdkInterface::RemoteConfigGetValue("on"), "true");
    // The file has no "speed", so the default answers; "missing" is in neither place and gives
    // nothing.
    EXPECT_EQ(VelaSdkInterface::RemoteConfigGetValue("speed"), "2");
    EXPECT_EQ(VelaSdkInterface::RemoteConfigGetValue("missing"), std::nullopt);
}

}  // namespace

namespace {

TEST_F(ServicesTest, TheJournalHoldsOneJsonLinePerEventInReleaseBuildsOnly) {
    platform::ServicesConfig config;
    config.remoteConfig.reset();
    // Both turns use the same journal file, so the four lines expected below also prove that the
    // first turn, not a release build, wrote none.
    for (bool release : {false, true}) {
        platform::ServicesFile::install(config, folder.string());
        VelaSdkInterface::setReleaseCheck([release] { return release; });
        VelaSdkInterface::PlayAdBegin(platform::AdvType::Video, 2, "shop", "SimNet");
        VelaSdkInterface::PlayAdBack(platform::AdvType::Video, 2, "shop", "SimNet", true, 1500);
        VelaSdkInterface::OnAdError(platform::AdvType::Video, 2, "request", "vela", 3, "no fill", "NO_FILL");
        VelaSdkInterface::GA_Buy(0.125, "gem", "pack", "store", "receipt", "sig");
    }
    std::ifstream in(folder / "analytics.jsonl");
    std::vector<std::string> lines;
    // Cuts off what comes before "service", as that part is not compared. A line without that key
    // would make `substr` throw and fail the test.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find("\"service\"")));
    // The lines keep the order of the calls: the ad's begin is action 2, its end 4 and its error
    // 3. The price of 0.125 is 12.5 cents and is written as 12.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"("service":"analytics","event":"ad","action":2,"adType":2,"sdkName":"SimNet","placement":"shop"})",
                         R"("service":"analytics","event":"ad","action":4,"adType":2,"sdkName":"SimNet","placement":"shop","duration":1500})",
                         R"("service":"analytics","event":"ad","action":3,"adType":2,"sdkName":"vela","placement":"request","noAdReason":3})",
                         R"("service":"analytics","event":"business","currency":"USD","amount":12,"itemType":"gem","itemId":"pack","cartType":"store","receipt":"receipt","signature":"sig"})",
                     }));
}

}  // namespace
