// The server's update information and version list: fetching past caches, verification,
// the manifest batch with its retries, reuse of manifests in memory, one request at a time.
#include <gtest/gtest.h>

#include <functional>

#include "UpdateFixture.h"
#include "content/update/UpdateInfoRequest.h"
#include "content/update/VersionsRequest.h"

namespace content::testing {
namespace {

using EResult = Request::EResult;

// Each test publishes a version list and its manifests on the in-memory server, starts a request
// through Assets, steps frames by hand until it is done, then checks the result, the error text
// and how often each URL was asked for. Setup order matters: servedList copies the groups and
// serialises them at once, so a change to a group's hash or size has to come before that call to
// reach the list. Files written to the download directory stand for manifests already on the
// device, and Assets::setVersions supplies the catalogue whose manifests are in memory.
class UpdateRequests : public UpdateFixture {
protected:
    UpdateRequests() { Assets::setUpdateInfoURL(url("updateInfo.json")); }

    static engine::FakeWebTransport::Answer notFound() {
        engine::FakeWebTransport::Answer answer;
        answer.status = 404;
        answer.reason = "Not Found";
        return answer;
    }

    // Allows 200 frames rather than the default 60. EXPECT is used because gtest's ASSERT macros
    // need a function returning void; a request that runs out of frames is still returned, and the
    // caller's own checks then run on it unfinished.
    std::shared_ptr<VersionsRequest> fetched(const UpdateInfo& info) {
        auto request = Assets::getVersionsAsync(info);
        EXPECT_TRUE(runUntil([&] { return request->isDone(); }, 200));
        return request;
    }
};

TEST_F(UpdateRequests, UpdateInformationIsAskedForPastEveryCacheAndParsed) {
    fake->serve(url("updateInfo.json"), R"({"file":"versions_1.0.3.json","hash":"abc","size":12})");
    auto request = Assets::getUpdateInfoAsync();
    ASSERT_TRUE(runUntil([&] { return request->isDone(); }));
    EXPECT_EQ(request->result(), EResult::Success);
    ASSERT_TRUE(request->updateInfo);
    EXPECT_EQ(request->updateInfo->file, "versions_1.0.3.json");
    EXPECT_EQ(request->updateInfo->size, 12u);
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].header("Cache-Control"), "no-cache, no-store, max-age=0");
    EXPECT_EQ(fake->sent()[0].header("Pragma"), "no-cache");
}

TEST_F(UpdateRequests, UpdateInformationFailures) {
    struct Case {
        const char* name;
        engine::FakeWebTransport::Answer answer;
        bool offline;
        std::string error;
    };
    engine::FakeWebTransport::Answer broken;
    broken.status = 500;
    broken.reason = "Internal Server Error";
    engine::FakeWebTransport::Answer garbage;
    garbage.body = "<html>captive portal</html>";
    engine::FakeWebTransport::Answer unsafe;
    unsafe.body = R"({"file":"../../etc/passwd"})";
    // The last two cases share one error text: the first body is not JSON, while the second parses
    // but names a file that climbs out of its directory. Offline fails with an empty error.
    for (const Case& c : {Case{"offline", {}, true, ""}, Case{"500", broken, false, "HTTP/1.1 500 Internal Server Error"},
                          Case{"garbage", garbage, false, UpdateInfoRequest::badAnswer(url("updateInfo.json"))},
                          Case{"unsafe name", unsafe, false, UpdateInfoRequest::badAnswer(url("updateInfo.json"))}}) {
        SCOPED_TRACE(c.name);
        // Set on every pass, so the offline mode of the first case does not carry over into the
        // ones that expect a request to be sent.
        Assets::setOfflineMode(c.offline);
        fake->answer(url("updateInfo.json"), c.answer);
        // The server's log of requests keeps growing over the loop, so each case compares against
        // the count from before it started.
        size_t sentBefore = fake->sent().size();
        auto request = Assets::getUpdateInfoAsync();
        ASSERT_TRUE(runUntil([&] { return request->isDone(); }));
        EXPECT_EQ(request->result(), EResult::Failed);
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(fake->sent().size() - sentBefore, c.offline ? 0u : 1u);
    }
}

TEST_F(UpdateRequests, VersionListFetchesOnlyMissingManifestsAndAttachesAll) {
    auto base = servedGroup("base", {servedBundle("a_1.bundle", pattern(10))}, 3);
    auto extra = servedGroup("extra", {servedBundle("b_2.bundle", pattern(20))}, 5);
    writeFile(downloaded(base->file), manifestBytes[base->file]);  // copied out of the package earlier
    auto request = fetched(servedList({base, extra}));

    EXPECT_EQ(request->result(), EResult::Success) << request->error();
    ASSERT_TRUE(request->versions);
    EXPECT_EQ(request->versions->timestamp, 2000);
    EXPECT_EQ(sentCount(base->file), 0u);
    EXPECT_EQ(sentCount(extra->file), 1u);
    EXPECT_EQ(readFile(downloaded(extra->file)), manifestBytes[extra->file]);
    // Both groups must end up with a manifest, whether it was read from the device (base) or just
    // downloaded (extra).
    for (const auto& version : request->versions->versions()) {
        ASSERT_TRUE(version->manifest) << version->name;
        EXPECT_EQ(version->manifest->manifestBundles().size(), 1u);
    }
    EXPECT_FLOAT_EQ(request->progress, 1.0f);
    frame();  // completed by the scheduler's next pass
    EXPECT_TRUE(VersionsRequest::pending().empty());
}

TEST_F(UpdateRequests, AListWhoseHashDiffersFailsWithTheRequestsOwnText) {
    auto info = servedList({servedGroup("base", {})});
    // servedList returned the true hash of the served bytes. The request is given a different one,
    // so the message names the computed hash first and the demanded one second; the trailing space
    // is part of the text.
    const std::string expected = info.hash;
    info.hash = std::string(32, '0');
    auto request = fetched(info);
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error(), "download hash " + expected + " mismatch " + info.hash + " ");
    EXPECT_FALSE(request->versions);
    // The list's own download failed, which is told apart from a failure of the manifests it
    // names.
    EXPECT_FALSE(request->contentsFailed());
}

TEST_F(UpdateRequests, NothingMissingGoesStraightToLoadingAndReusesManifestsInMemory) {
    auto same = servedGroup("base", {servedBundle("a.bundle", pattern(10))});
    auto changed = servedGroup("levels", {servedBundle("l2.bundle", pattern(30))});
    writeFile(downloaded(same->file), manifestBytes[same->file]);
    writeFile(downloaded(changed->file), manifestBytes[changed->file]);
    // The current catalogue has the same "base" loaded, and an older "levels".
    auto current = std::make_shared<Versions>();
    // The copy keeps the hash of the listed group, which is what lets its manifest be reused. The
    // attached manifest is empty while the file on the device holds one bundle, so the two sources
    // can be told apart.
    auto loadedBase = std::make_shared<Version>(*same);
    loadedBase->manifest = std::make_shared<Manifest>();
    current->set(loadedBase);
    auto oldLevels = std::make_shared<Version>(*changed);
    // The name and file still match the listed group; only the hash differs, and that is enough to
    // rule out reuse and have the manifest read from the file.
    oldLevels->hash = "old";
    oldLevels->manifest = std::make_shared<Manifest>();
    current->set(oldLevels);
    Assets::setVersions(current);

    auto request = fetched(servedList({same, changed}));
    ASSERT_EQ(request->result(), EResult::Success) << request->error();
    EXPECT_EQ(sentCount(same->file) + sentCount(changed->file), 0u);
    std::shared_ptr<Version> base, levels;
    ASSERT_TRUE(request->versions->tryGetVersion("base", base));
    ASSERT_TRUE(request->versions->tryGetVersion("levels", levels));
    EXPECT_EQ(base->manifest, loadedBase->manifest);  // the object in memory, not the file
    EXPECT_NE(levels->manifest, oldLevels->manifest);
    EXPECT_EQ(levels->manifest->manifestBundles().at(0).file, "l2.bundle");
}

TEST_F(UpdateRequests, AManifestThatKeepsFailingIsRetriedAsABatchThenFails) {
    auto group = servedGroup("base", {});
    fake->answer(url(group->file), notFound());
    auto request = fetched(servedList({group}));
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error(), "Failed to download 1 files.");
    EXPECT_FALSE(request->versions);  // a list with a manifest missing is no list
    EXPECT_TRUE(request->contentsFailed());
    // One line for each run of the batch: the first run and the two retries that retryTimes
    // counts.
    EXPECT_EQ(log.count("Failed to download versions with error Failed to download 1 files."), 3u);
    EXPECT_EQ(request->retryTimes(), 2);
    // The batch's own group retries (2) are spent on its first run; each retry of the batch
    // by the request is then a single attempt.
    EXPECT_EQ(sentCount(group->file), 5u);
}

TEST_F(UpdateRequests, AListComesOutOnlyWhenEveryManifestItNamesMatchesItsMd5AndParses) {
    struct Case {
        const char* name;
        // The group is passed back through the reference. The case whose list names nothing leaves
        // it null, and the file check at the end of the loop is then skipped.
        std::function<UpdateInfo(std::shared_ptr<Version>&)> publish;  // the list; sets the group that fails
        std::string error;                                              // the start of the request's error
        bool fileStays;
    };
    auto garbage = [this](std::shared_ptr<Version>& group) {
        group = servedGroup("base", {});
        const std::string bytes = "{\"manifestBundles\": [";
        // Replaces the good manifest under the same URL with JSON that is cut off. Hash and size
        // are then set to match these bytes, so the download passes verification and only the
        // parsing can fail. Both must be set before servedList copies the group.
        fake->serve(url(group->file), bytes);
        group->hash = md5(bytes);
        group->size = bytes.size();
        return servedList({group});
    };
    auto damaged = [this](std::shared_ptr<Version>& group) {
        group = servedGroup("base", {});
        // With the size unchanged, a check of the length alone would accept this file; only the
        // md5 shows the damage.
        writeFile(downloaded(group->file), std::string(group->size, '#'));  // right size, other bytes
        return servedList({group});
    };
    auto named = [&](std::shared_ptr<Version>& group) {
        UpdateInfo info = damaged(group);
        auto current = std::make_shared<Versions>();
        auto other = std::make_shared<Version>(*group);
        // A different hash under the same file name: the current catalogue cannot lend its
        // manifest, yet its claim on the file keeps the damaged copy from being deleted.
        other->hash = "other";
        current->set(other);  // the catalogue in force names the same file
        Assets::setVersions(current);
        return info;
    };
    for (const Case& c : {Case{"does not parse", garbage, "Manifest base_", false},
                          Case{"damaged on the device", damaged, "Manifest base_", false},
                          Case{"damaged and in use", named, "Manifest base_", true},
                          Case{"names none", [this](std::shared_ptr<Version>&) { return servedList({}, "versions_none.json"); },
                               "The version list from " + url("versions_none.json") + " names no manifest", false}}) {
        SCOPED_TRACE(c.name);
        // Drops the catalogue the "in use" case installs, which would otherwise still be in force
        // for the next case. It has to run before publish, since publish may set a catalogue of
        // its own.
        Assets::setVersions(nullptr);
        std::shared_ptr<Version> group;
        UpdateInfo info = c.publish(group);
        auto request = fetched(info);
        EXPECT_EQ(request->result(), EResult::Failed);
        // rfind with position 0 matches only at the start, so this is a prefix test; the rest of
        // the message is free to vary.
        EXPECT_EQ(request->error().rfind(c.error, 0), 0u) << request->error();
        EXPECT_TRUE(log.contains(request->error()));
        EXPECT_FALSE(request->versions);
        EXPECT_TRUE(request->contentsFailed());
        if (group) {
            EXPECT_EQ(std::filesystem::exists(downloaded(group->file)), c.fileStays);
        }
    }
}

TEST_F(UpdateRequests, AManifestFetchedAnewIsLoadedEvenWhenOneIsInMemory) {
    // The catalogue in force lost its manifest file: what it holds in memory is empty.
    auto group = servedGroup("base", {servedBundle("a.bundle", pattern(10))});
    auto current = std::make_shared<Versions>();
    auto loaded = std::make_shared<Version>(*group);
    // The hash matches the listed group, as in the reuse test, but no file is written to the
    // device. The manifest is therefore downloaded, and the new one with its single bundle must
    // win over this empty one.
    loaded->manifest = std::make_shared<Manifest>();
    current->set(loaded);
    Assets::setVersions(current);
    auto request = fetched(servedList({group}));
    ASSERT_EQ(request->result(), EResult::Success) << request->error();
    EXPECT_EQ(sentCount(group->file), 1u);
    EXPECT_EQ(request->versions->versions().at(0)->manifest->manifestBundles().size(), 1u);
}

TEST_F(UpdateRequests, AManifestSizeBeyondTheLimitRefusesTheListBeforeAnythingIsFetched) {
    auto group = servedGroup("base", {});
    // Only the stated size is huge; the served manifest stays small. The refusal thus rests on the
    // number in the list, before any manifest is requested.
    group->size = 1000000000000000;
    auto request = fetched(servedList({group}));
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_NE(request->error().find("names a manifest of 1000000000000000 bytes"), std::string::npos) << request->error();
    EXPECT_FALSE(request->contentsFailed());
    EXPECT_EQ(sentCount(group->file), 0u);
}

TEST_F(UpdateRequests, UnreachableNetworkGivesUpAfterTheFirstBatch) {
    engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
    auto group = servedGroup("base", {});
    fake->answer(url(group->file), notFound());
    auto request = fetched(servedList({group}));
    EXPECT_EQ(request->result(), EResult::Failed);
    // One request against five in the retry test above: without a network, neither the batch's own
    // retries nor the request's retries take place.
    EXPECT_EQ(sentCount(group->file), 1u);
}

TEST_F(UpdateRequests, TwoRequestsStartedTogetherRunOneAfterTheOther) {
    auto first = Assets::getVersionsAsync(servedList({servedGroup("a", {})}, "versions_a.json"));
    auto second = Assets::getVersionsAsync(servedList({servedGroup("b", {})}, "versions_b.json"));
    frame();
    // The running request counts as pending too, so both are listed while only the first has begun
    // its work.
    EXPECT_EQ(VersionsRequest::pending().size(), 2u);
    EXPECT_EQ(sentCount("versions_b.json"), 0u);
    ASSERT_TRUE(runUntil([&] { return first->isDone(); }));
    // The second is still unfinished when the first is done, since its list is only fetched once
    // its turn comes.
    EXPECT_FALSE(second->isDone());
    ASSERT_TRUE(runUntil([&] { return second->isDone(); }));
    EXPECT_EQ(first->result(), EResult::Success) << first->error();
    EXPECT_EQ(second->result(), EResult::Success) << second->error();
    EXPECT_EQ(first->versions->versions().at(0)->name, "a");
    EXPECT_EQ(second->versions->versions().at(0)->name, "b");
}

TEST_F(UpdateRequests, OfflineSucceedsAtOnceWithNoList) {
    Assets::setOfflineMode(true);
    auto request = Assets::getVersionsAsync(UpdateInfo{});
    frame();
    EXPECT_EQ(request->result(), EResult::Success);
    // Success does not imply a list: offline, a caller has to check versions for null before using
    // it.
    EXPECT_FALSE(request->versions);
    EXPECT_TRUE(fake->sent().empty());
    EXPECT_TRUE(VersionsRequest::pending().empty());
}

TEST_F(UpdateRequests, AnUnnamedListFallsBackToVersionsJson) {
    auto info = servedList({servedGroup("base", {})}, "versions.json");
    // Only the name is cleared. Hash and size still describe the served bytes, so the list found
    // under the fallback name can be verified as usual.
    info.file.clear();
    auto request = fetched(info);
    EXPECT_EQ(request->result(), EResult::Success) << request->error();
    EXPECT_EQ(sentCount("versions.json"), 1u);
}

}  // namespace
}  // namespace content::testing
