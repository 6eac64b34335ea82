// Analytics events reach a collector that goes down and comes back exactly once each, also
// across a restart, and the simulated ad network plays its scenario from its worker thread.
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "PlatformFixture.h"
#include "engine/app/Application.h"
#include "engine/web/WebRequests.h"
#include "platform/ads/MediationSdk.h"
#include "platform/backend/EventJournal.h"
#include "platform/backend/JsonFile.h"
#include "platform/backend/RemoteConfigBackend.h"
#include "platform/backend/SimulatedAdNetwork.h"
#include "support/FaultServer.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

class CollectorTest : public PlatformTest {
protected:
    CollectorTest() { fs::create_directories(folder); }
    // The journal, the transfers and the runtimes go down first, so that they no longer use the
    // folder's files when it is removed.
    ~CollectorTest() override {
        journal.reset();
        engine::WebRequests::abortAll();
        runtimes.stop();
        fs::remove_all(folder);
    }
    // A second call on the same folder gives the new journal the queue the former one left there,
    // which is how a test plays a restart. The assignment builds the new journal before it
    // releases the old one, so such a test resets `journal` first; otherwise two journals would
    // share the same files for a moment.
    void makeJournal(const std::string& url) {
        platform::CollectorSettings settings;
        settings.url = url;
        settings.batchSize = 3;
        settings.flushSeconds = 0;
        settings.retrySeconds = 1;
        journal = std::make_shared<platform::EventJournal>((folder / "analytics.jsonl").string(), settings,
                                                           (folder / "queue.jsonl").string());
    }
    // Frames one second apart until the queue is empty (or `limit` frames).
    void drain(int limit = 60) {
        // The frame limit ends the loop with events still pending when the collector never accepts
        // them, instead of looping forever.
        for (int i = 0; i < limit && journal->collector()->pending() > 0; ++i) {
            journal->frame();
            if (journal->collector()->sending()) engine::WebRequests::waitForTransferEnd(std::chrono::seconds(5));
            frame(1);
        }
        journal->frame();
    }
    // Reads one JSON object per line and keeps order and repeats, so comparing two results shows a
    // lost, doubled or misplaced event. Lines that do not parse, are no objects or lack an "id"
    // are left out.
    static std::vector<std::string> idsOf(const std::string& body) {
        std::vector<std::string> ids;
        std::stringstream lines(body);
        for (std::string line; std::getline(lines, line);) {
            rapidjson::Document d;
            d.Parse(line.c_str());
            if (!d.HasParseError() && d.IsObject() && d.HasMember("id")) ids.push_back(d["id"].GetString());
        }
        return ids;
    }

    fs::path folder = testFolder("collector");
    std::shared_ptr<platform::EventJournal> journal;
};

TEST_F(CollectorTest, ACollectorThatGoesDownAndComesBackGetsEveryEventOnce) {
    std::atomic<int> answered{0};
    std::mutex mutex;
    std::vector<std::string> stored;
    // Requests are numbered from 0: request 0 is stored, 1 and 2 get 503, 3 gets no answer, and
    // from 4 on they are stored again. Ids are noted just for requests answered with 200, so a
    // batch sent again after a failure must appear once.
    FaultServer server([&](const FaultRequest& request, FaultConnection& connection) {
        const int n = answered++;
        if (n == 1 || n == 2) {
            connection.sendResponse(503, "Service Unavailable", {}, "down");
            return;
        }
        if (n == 3) return;  // the connection drops without an answer
        {
            std::lock_guard lock(mutex);
            for (auto& id : idsOf(request.body)) stored.push_back(id);
        }
        connection.sendResponse(200, "OK", {}, "");
    });
    makeJournal(server.url("/collect"));
    std::vector<std::string> sent;
    for (int i = 0; i < 10; ++i) journal->error(i, "event " + std::to_string(i));
    // Part of the queue goes out, then the collector fails three times.
    journal->frame();
    engine::WebRequests::waitForTransferEnd(std::chrono::seconds(5));
    frame(1);
    journal->frame();
    // The next start finds the rest on disk.
    journal.reset();
    engine::WebRequests::abortAll();
    makeJournal(server.url("/collect"));
    for (int i = 10; i < 14; ++i) journal->error(i, "event " + std::to_string(i));
    drain();
    EXPECT_EQ(journal->collector()->pending(), 0u);

    std::ifstream all(folder / "analytics.jsonl");
    std::stringstream text;
    text << all.rdbuf();
    // Both journals wrote to this one file, so it lists the events of both runs in the order they
    // were made.
    sent = idsOf(text.str());
    ASSERT_EQ(sent.size(), 14u);
    std::lock_guard lock(mutex);
    EXPECT_EQ(stored, sent);
    // Equal lists could still hold two events with the same id, for example if numbering began
    // again after the restart; the set rules that out.
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), 14u);
}

TEST_F(CollectorTest, AQueueLineCutShortByACrashIsSkipped) {
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the journal reads it. Line "a" is whole; "b" lacks its closing brace.
    std::ofstream(folder / "queue.jsonl") << "{\"id\":\"a\"}\n{\"id\":\"b\"";
    makeJournal("http://127.0.0.1:" + std::to_string(FaultServer::unusedPort()) + "/c");
    EXPECT_EQ(journal->collector()->pending(), 1u);
    EXPECT_TRUE(log.contains("analytics queue: 1 damaged line(s) skipped"));
}

TEST_F(CollectorTest, TheSimulatedNetworkPlaysItsScenarioFromItsWorker) {
    // The first load fails with -1009, which the scripts get as NO_NETWORK, and the second one
    // fills; each takes 2 seconds.
    auto scenario = platform::AdScenario::fromJson(platform::JsonFile::parse("scenario.json", R"({
        "network": "Sim",
        "units": {"V": {"loads": [-1009, "fill"], "latency": [2, 2], "showSeconds": 4, "revenue": 0.5}}
    })"));
    auto network = std::make_shared<platform::SimulatedAdNetwork>(scenario);
    platform::ServiceBackends::current().analytics = analytics;
    auto peer = std::make_shared<RecordingPeer>(std::vector<std::string>{"PlayAdBack", "OnAdError", "LoadAdSuccess"});
    platform::VelaSdkInterface::SetLuaTab(peer);
    auto sdk = std::make_shared<platform::MediationSdk>(network);
    sdk->init({}, {"V"}, {});
    sdk->SetAdvEnable(false, true, false);
    // The order matters: the clock moves, the network gets the new time, the worker finishes what
    // is due, and then `Update` passes the results on. Without `waitIdle` the checks would race
    // with the worker.
    auto step = [&](double seconds) {
        advance(seconds);
        network->pump(clock->now());
        network->waitIdle();
        sdk->Update();
    };
    step(0);      // initialized: the first load goes out
    step(2);      // no network
    EXPECT_EQ(peer->calls.back(), "OnAdError(1,request,vela,NO_NETWORK,NO_NETWORK)");
    step(11);     // the retry
    step(2);
    EXPECT_EQ(peer->calls.back(), "LoadAdSuccess(1,loaded,Sim)");
    sdk->PlayAD(platform::AdvType::Video, "shop", 0, 0);
    for (int i = 0; i < 5; ++i) step(1);
    EXPECT_EQ(peer->calls.back(), "PlayAdBack(1,true,shop,Sim)");  // then the next load goes out
    EXPECT_EQ(analytics->calls.back(), "revenue vela USD 0.5 V Sim shop Video");
}

}  // namespace

namespace {

// Remote values over HTTP: a good answer is kept for the next start, and a server that is down
// or answers garbage leaves the kept values (or the defaults).
TEST_F(CollectorTest, RemoteValuesSurviveAServerThatIsDownOrAnswersGarbage) {
    std::atomic<int> mode{0};  // 0 good, 1 garbage, 2 error status
    FaultServer server([&](const FaultRequest&, FaultConnection& connection) {
        if (mode == 0) connection.sendResponse(200, "OK", {}, R"({"coins": 7, "title": "Spring"})");
        else if (mode == 1) connection.sendResponse(200, "OK", {}, "<html>oops</html>");
        else connection.sendResponse(500, "Internal Server Error", {}, "");
    });
    const std::string cache = (folder / "remote_config.json").string();
    auto fetch = [&](platform::RemoteConfigBackend& remote) {
        // Empty means no answer yet; running out of the 50 frames counts as a failed fetch.
        std::optional<bool> fetched;
        remote.fetchAndActivate([&](bool ok) { fetched = ok; });
        for (int i = 0; i < 50 && !fetched; ++i) {
            engine::WebRequests::waitForTransferEnd(std::chrono::seconds(5));
            frame();
            remote.frame();
        }
        return fetched.value_or(false);
    };
    platform::RemoteConfigSettings settings;
    settings.url = server.url("/config.json");
    settings.defaults = {{"coins", "1"}, {"speed", "2"}};
    {
        platform::RemoteConfigBackend remote(settings, cache);
        EXPECT_TRUE(fetch(remote));
        EXPECT_EQ(remote.value("coins"), "7");
    }
    // Each turn builds a new backend, as a new start would: "coins" and "title" come from the
    // cache file, and "speed", which the server does not send, from the defaults.
    for (int failing : {1, 2}) {
        mode = failing;
        platform::RemoteConfigBackend remote(settings, cache);
        EXPECT_FALSE(fetch(remote));
        EXPECT_EQ(remote.value("coins"), "7") << failing;
        EXPECT_EQ(remote.value("title"), "Spring");
        EXPECT_EQ(remote.value("speed"), "2");
    }
    // The server still answers 500, so without the cache the defaults are all that is left.
    fs::remove(cache);
    platform::RemoteConfigBackend offline(settings, cache);
    EXPECT_FALSE(fetch(offline));
    EXPECT_EQ(offline.value("coins"), "1");
}

}  // namespace
