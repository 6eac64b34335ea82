// The server's catalogue with publisher keys: the update information, the version list and
// each manifest fetched are used only once their signatures check out, and only when they
// match the SHA-256 given above them. Every refusal fails the request with a line naming the
// file, and a refused download does not stay.
#include <gtest/gtest.h>

#include <functional>

#include "UpdateFixture.h"
#include "engine/hash/Digest.h"
#include "content/download/DownloadErrors.h"
#include "content/trust/PublisherTrust.h"
#include "content/trust/SigningKey.h"
#include "content/update/UpdateInfoRequest.h"
#include "content/update/VersionsRequest.h"

namespace content::testing {
namespace {

using EResult = Request::EResult;
using trust::SigningKey;

std::string sha256(std::string_view bytes) { return engine::Digest::of(engine::Digest::Kind::Sha256, bytes); }

class SignedUpdate : public UpdateFixture {
public:
    SignedUpdate() {
        Assets::setUpdateInfoURL(url("updateInfo.json"));
        trust::PublisherTrust::setKeys({publisher.publicKey().text()});
    }

    // Serves the signature of `bytes` beside `file`.
    void sign(const std::string& file, std::string_view bytes, const SigningKey& by) {
        fake->serve(url(file) + ".sig", by.sign(bytes)->text());
    }
    void sign(const std::string& file, std::string_view bytes) { sign(file, bytes, publisher); }

    // A signed group with one bundle, and a signed list of it (as a signed build serves them).
    UpdateInfo signedCatalogue() {
        group = servedGroup("base", {servedBundle("a.bundle", pattern(10))}, 2);
        group->sha256 = sha256(manifestBytes[group->file]);
        sign(group->file, manifestBytes[group->file]);
        UpdateInfo info = servedList({group});
        info.sha256 = sha256(listBytes[info.file]);
        sign(info.file, listBytes[info.file]);
        return info;
    }

    std::shared_ptr<VersionsRequest> fetched(const UpdateInfo& info) {
        auto request = Assets::getVersionsAsync(info);
        EXPECT_TRUE(runUntil([&] { return request->isDone(); }, 200));
        return request;
    }
    std::string refusal(const std::string& file, const std::string& why) const { return "Refused " + url(file) + ": " + why; }
    using UpdateFixture::fake;
    using UpdateFixture::listBytes;
    using UpdateFixture::manifestBytes;
    using UpdateFixture::url;

    SigningKey publisher = *SigningKey::generate();
    SigningKey stranger = *SigningKey::generate();
    std::shared_ptr<Version> group;
    static constexpr const char* kForeign = "the signature is not by a publisher key of this application";
    static constexpr const char* kMalformed = "the signature is malformed (128 hexadecimal digits expected)";
};

TEST_F(SignedUpdate, UpdateInformationIsUsedOnlyWithItsPublishersSignature) {
    const std::string body = R"({"file":"versions_2.json","hash":"abc","sha256":"def","size":12})";
    fake->serve(url("updateInfo.json"), body);
    engine::FakeWebTransport::Answer missing;
    missing.status = 404;
    missing.reason = "Not Found";
    struct Case {
        const char* name;
        std::function<void()> serveSignature;
        std::string error;  // empty: accepted
    } cases[] = {
        {"signed", [&] { sign("updateInfo.json", body); }, ""},
        {"no signature", [&] { fake->answer(url("updateInfo.json.sig"), missing); },
         refusal("updateInfo.json", "no signature (HTTP/1.1 404 Not Found)")},
        {"another key", [&] { sign("updateInfo.json", body, stranger); }, refusal("updateInfo.json", kForeign)},
        {"of other bytes", [&] { sign("updateInfo.json", body + " "); }, refusal("updateInfo.json", kForeign)},
        {"truncated",
         [&] { fake->serve(url("updateInfo.json.sig"), publisher.sign(body)->text().substr(0, 100)); },
         refusal("updateInfo.json", kMalformed)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.serveSignature();
        log.clear();
        size_t before = fake->sent().size();
        auto request = Assets::getUpdateInfoAsync();
        ASSERT_TRUE(runUntil([&] { return request->isDone(); }));
        ASSERT_EQ(fake->sent().size() - before, 2u);
        EXPECT_EQ(fake->sent().back().url, url("updateInfo.json.sig"));
        EXPECT_EQ(fake->sent().back().header("Cache-Control"), "no-cache, no-store, max-age=0");
        if (c.error.empty()) {
            EXPECT_EQ(request->result(), EResult::Success) << request->error();
            ASSERT_TRUE(request->updateInfo);
            EXPECT_EQ(request->updateInfo->sha256, "def");
            continue;
        }
        EXPECT_EQ(request->result(), EResult::Failed);
        EXPECT_EQ(request->error(), c.error);
        EXPECT_FALSE(request->updateInfo);
        EXPECT_EQ(log.texts(engine::LogSeverity::Error), std::vector<std::string>{c.error});
    }
}

TEST_F(SignedUpdate, ASignedListAndTheManifestsItFetchesAreCheckedOnceEach) {
    UpdateInfo info = signedCatalogue();
    auto present = servedGroup("levels", {}, 1);  // copied out of the package earlier: trusted as it is
    present->sha256 = sha256(manifestBytes[present->file]);
    writeFile(downloaded(present->file), manifestBytes[present->file]);
    info = servedList({group, present});
    info.sha256 = sha256(listBytes[info.file]);
    sign(info.file, listBytes[info.file]);

    auto request = fetched(info);
    ASSERT_EQ(request->result(), EResult::Success) << request->error();
    for (const auto& version : request->versions->versions()) EXPECT_TRUE(version->manifest) << version->name;
    EXPECT_EQ(sentCount(info.file + ".sig"), 1u);
    EXPECT_EQ(sentCount(group->file + ".sig"), 1u);
    EXPECT_EQ(sentCount(present->file + ".sig"), 0u);
}

struct Refusal {
    const char* name;
    std::function<void(SignedUpdate&, UpdateInfo&)> tamper;
    std::function<std::string(SignedUpdate&, const UpdateInfo&)> error;
    bool manifestFetched;  // a refused manifest must not stay
};

class Refusals : public SignedUpdate, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, FailWithTheirTextAndLeaveNoDownload) {
    const Refusal& c = GetParam();
    UpdateInfo info = signedCatalogue();
    c.tamper(*this, info);
    auto request = fetched(info);
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error(), c.error(*this, info));
    EXPECT_TRUE(log.contains(request->error()));
    EXPECT_FALSE(request->versions) << "a refused list is no result";
    EXPECT_EQ(sentCount(group->file) > 0, c.manifestFetched);
    EXPECT_FALSE(exists(downloaded(group->file)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        Refusal{"ListSignedByAnotherKey", [](SignedUpdate& t, UpdateInfo& info) { t.sign(info.file, t.listBytes[info.file], t.stranger); },
                [](SignedUpdate& t, const UpdateInfo& info) { return t.refusal(info.file, SignedUpdate::kForeign); }, false},
        Refusal{"ListWithAnEmptySignature", [](SignedUpdate& t, UpdateInfo& info) { t.fake->serve(t.url(info.file) + ".sig", ""); },
                [](SignedUpdate& t, const UpdateInfo& info) { return t.refusal(info.file, SignedUpdate::kMalformed); }, false},
        Refusal{"ListUnlikeItsSha256", [](SignedUpdate&, UpdateInfo& info) { info.sha256 = sha256("another list"); },
                [](SignedUpdate& t, const UpdateInfo& info) {
                    return DownloadErrors::sha256Mismatch(sha256(t.listBytes[info.file]), info.sha256);
                },
                false},
        Refusal{"ManifestSignedByAnotherKey",
                [](SignedUpdate& t, UpdateInfo&) { t.sign(t.group->file, t.manifestBytes[t.group->file], t.stranger); },
                [](SignedUpdate& t, const UpdateInfo&) { return t.refusal(t.group->file, SignedUpdate::kForeign); }, true},
        Refusal{"ManifestWithATruncatedSignature",
                [](SignedUpdate& t, UpdateInfo&) {
                    t.fake->serve(t.url(t.group->file) + ".sig", t.publisher.sign(t.manifestBytes[t.group->file])->text().substr(0, 127));
                },
                [](SignedUpdate& t, const UpdateInfo&) { return t.refusal(t.group->file, SignedUpdate::kMalformed); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignedUpdate, AManifestOnTheDiskIsCheckedAgainstTheSha256OfTheSignedList) {
    // Found by its size alone (a start that ended before its checks may have left it): its
    // MD5 matches, its SHA-256 is not the one the signed list gives.
    UpdateInfo info = signedCatalogue();
    writeFile(downloaded(group->file), manifestBytes[group->file]);
    const std::string actual = group->sha256;
    group->sha256 = sha256("another manifest");
    info = servedList({group});
    info.sha256 = sha256(listBytes[info.file]);
    sign(info.file, listBytes[info.file]);
    auto request = fetched(info);
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error(), refusal(group->file, DownloadErrors::sha256Mismatch(actual, group->sha256)));
    EXPECT_FALSE(exists(downloaded(group->file)));
    EXPECT_EQ(sentCount(group->file), 0u);
}

TEST_F(SignedUpdate, AListOlderThanTheDevicesIsRefusedBeforeAnythingItNamesIsFetched) {
    // A replay of the publisher's own earlier list: every signature is good.
    auto current = std::make_shared<Versions>();
    current->timestamp = 2001;
    Assets::setVersions(current);
    UpdateInfo info = signedCatalogue();  // timestamp 2000
    auto request = fetched(info);
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error(),
              refusal(info.file, "its timestamp 2000 is older than the device's version list (2001)"));
    EXPECT_TRUE(log.contains(request->error()));
    EXPECT_FALSE(request->versions);
    EXPECT_EQ(sentCount(group->file), 0u);
    EXPECT_FALSE(request->contentsFailed());

    current->timestamp = 2000;  // as new: the same list again
    EXPECT_EQ(fetched(info)->result(), EResult::Success);
}

TEST_F(SignedUpdate, WithoutKeysSignaturesAndSha256AreNotLookedAt) {
    trust::PublisherTrust::setKeys({});
    auto current = std::make_shared<Versions>();
    current->timestamp = 5000;  // older lists too are taken as before
    Assets::setVersions(current);
    UpdateInfo info = signedCatalogue();
    info.sha256 = sha256("not the list");
    sign(info.file, listBytes[info.file], stranger);
    auto request = fetched(info);
    EXPECT_EQ(request->result(), EResult::Success) << request->error();
    for (const auto& sent : fake->sent()) EXPECT_FALSE(sent.url.ends_with(".sig")) << sent.url;
}

}  // namespace
}  // namespace content::testing
