// Bundle requests over real bundle files: where each bundle is read from, the protected
// prefix, sharing and disposal, damaged files, replacement of an open bundle by name, and
// downloads with their retries.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "ContentFixture.h"
#include "content/asset/Asset.h"
#include "content/bundle/BundleRequest.h"
#include "content/bundle/Dependencies.h"
#include "content/bundle/RuntimeDownloadBundleHandler.h"
#include "content/bundle/RuntimeLocalBundleHandler.h"
#include "engine/bundle/Asset.h"

namespace content::testing {
namespace {

using EResult = Request::EResult;

// The one address that most tests here load. Its text tells which file was really read.
constexpr const char* kTitle = "Assets/UI/title.txt";

// The bundle's inner name is "ui" whatever file it is stored in, and its size follows the text's
// length, which the source tests depend on.
std::string titleBundle(const std::string& text) { return textBundle("ui", {{kTitle, text}}); }

std::string textOf(const std::shared_ptr<AssetRequest>& request) {
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(request->asset);
    return text ? std::string(text->text()) : "<none>";
}

class BundleRequestTest : public ContentTest {};

struct SourceCase {
    const char* name;
    bool offline;
    // Only whether the package's list names the bundle. The package file is written in every case.
    bool shipped;
    // State of the downloaded copy: absent, as long as the catalogue says, or one byte too long.
    enum { NoCopy, SameSize, OneByteLonger } downloaded;
    // Points into the kFrom strings, which have to be defined before the cases that take their
    // c_str() and stay unchanged while the tests run.
    const char* expected;  // which copy's text is read
};

class BundleSourceTest : public ContentTest, public ::testing::WithParamInterface<SourceCase> {};

// Equal lengths: the three copies have equal sizes, so only the rules tell them apart.
const std::string kFromPackage = "source: package";
const std::string kFromDownload = "source:download";
// Two spaces pad the shortest word, making each of the three texts 15 characters long. A new text
// has to keep that length, or the size asserts in the test stop it.
const std::string kFromServer = "source:  server";

// Puts a differently worded copy in each place a bundle can come from and reads the text back. A
// wrong choice therefore shows as the wrong word, and the handler type and the number of server
// requests confirm where it came from.
TEST_P(BundleSourceTest, ReadsTheCopyTheRulesChoose) {
    const SourceCase& c = GetParam();
    const std::string server = titleBundle(kFromServer);
    const std::string package = titleBundle(kFromPackage);
    std::string downloaded = titleBundle(kFromDownload);
    ASSERT_EQ(package.size(), server.size());
    ASSERT_EQ(downloaded.size(), server.size());

    // The catalogue is built from the server's bytes, so a local copy is measured against the size
    // of that file.
    int ui = addBundle("ui", server);
    addAsset(kTitle, ui);
    writeFile(Assets::getPackageDataPath("ui.bundle"), package);
    if (c.shipped) shipped.push_back(bundleRecord(ui).hash);
    // One byte too many is enough to make the copy differ from the catalogue's size, although the
    // bundle inside it is whole.
    if (c.downloaded == SourceCase::OneByteLonger) downloaded += '!';
    if (c.downloaded != SourceCase::NoCopy) putDownloaded(ui, &downloaded);
    serve(ui);
    Assets::setOfflineMode(c.offline);
    install();

    auto request = Asset::loadAssetAsync(kTitle);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error();
    EXPECT_EQ(textOf(request), c.expected);

    auto bundle = BundleRequest::findLoaded("ui.bundle");
    ASSERT_TRUE(bundle);
    // Only the server's text calls for a download. In the other cases the handler must not be the
    // downloading one, and no request for the file may reach the server.
    const bool fetched = std::string(c.expected) == kFromServer;
    EXPECT_EQ(std::dynamic_pointer_cast<RuntimeDownloadBundleHandler>(bundle->bundleHandler) != nullptr, fetched);
    EXPECT_EQ(requestsFor("ui.bundle"), fetched ? 1u : 0u);
}

// Offline comes first and always reads the package, listed or not. Online, a listed package file
// wins, then a downloaded copy of the right size, and only then the server.
INSTANTIATE_TEST_SUITE_P(
    Rules, BundleSourceTest,
    ::testing::Values(
        SourceCase{"OfflineReadsThePackageEvenUnlisted", true, false, SourceCase::NoCopy, kFromPackage.c_str()},
        SourceCase{"OfflineIgnoresADownloadedCopy", true, false, SourceCase::SameSize, kFromPackage.c_str()},
        SourceCase{"ShippedBeatsADownloadedCopy", false, true, SourceCase::SameSize, kFromPackage.c_str()},
        SourceCase{"DownloadedCopyOfTheRightSize", false, false, SourceCase::SameSize, kFromDownload.c_str()},
        SourceCase{"CopyOfTheWrongSizeIsFetchedAgain", false, false, SourceCase::OneByteLonger, kFromServer.c_str()},
        SourceCase{"MissingIsFetched", false, false, SourceCase::NoCopy, kFromServer.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrefixCase {
    size_t prefix;
    bool opens;
};

class ProtectedPrefixTest : public ContentTest, public ::testing::WithParamInterface<PrefixCase> {};

// The file is a run of 'x' followed by a real bundle, and opening starts 235 bytes in. With 235
// fillers that is the bundle's first byte; with 236 it is the last 'x', and with none it is 235
// bytes past the bundle's start, so both fail.
TEST_P(ProtectedPrefixTest, ProtectedFilesOpen235BytesIn) {
    const std::string file = std::string(GetParam().prefix, 'x') + titleBundle("hello");
    int ui = addBundle("ui", file);
    addAsset(kTitle, ui);
    ship(ui);
    install();
    // Makes local files open behind the prefix. It is set before the load because the bundle is
    // opened within that call.
    Assets::setEncry(true);

    auto request = Asset::loadAsset(kTitle);
    ASSERT_TRUE(request->isDone()) << "finished within the call";
    if (GetParam().opens) {
        EXPECT_EQ(request->result(), EResult::Success) << request->error();
        EXPECT_EQ(textOf(request), "hello");
    } else {
        EXPECT_EQ(request->result(), EResult::Failed);
        EXPECT_EQ(request->error(), "asstBundle is null,ui.bundle");
    }
}

// The exact length, one byte too many, and no prefix at all, so being off by one does not pass
// unnoticed.
INSTANTIATE_TEST_SUITE_P(Offsets, ProtectedPrefixTest,
                         ::testing::Values(PrefixCase{235, true}, PrefixCase{236, false}, PrefixCase{0, false}),
                         [](const auto& info) { return "Prefix" + std::to_string(info.param.prefix); });

TEST_F(BundleRequestTest, AssetsOfOneBundleShareItAndItClosesAfterTheLastRelease) {
    int common = addBundle("common", textBundle("common", {{"Assets/Common/font.txt", "font"}}));
    int ui = addBundle("ui", textBundle("ui", {{"Assets/UI/a.txt", "a"}, {"Assets/UI/b.txt", "b"}}), {common});
    addAsset("Assets/UI/a.txt", ui);
    addAsset("Assets/UI/b.txt", ui);
    ship(common);
    ship(ui);
    install();

    auto a = Asset::loadAssetAsync("Assets/UI/a.txt");
    auto b = Asset::loadAssetAsync("Assets/UI/b.txt");
    ASSERT_TRUE(runUntilDone(a));
    ASSERT_TRUE(runUntilDone(b));
    auto bundle = BundleRequest::findLoaded("ui.bundle");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->referenceCount(), 2);
    // Each asset holds its whole set of bundles, so two assets give the shared dependency 2
    // references, as many as their own bundle has.
    EXPECT_EQ(BundleRequest::findLoaded("common.bundle")->referenceCount(), 2);
    // The set is kept per asset address, not per bundle, and its order counts: the asset's own
    // bundle first, then what that bundle depends on.
    auto set = Dependencies::findLoaded("Assets/UI/a.txt");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->bundles().size(), 2u);
    EXPECT_EQ(set->bundles()[0], bundle) << "own bundle first";
    EXPECT_EQ(set->bundles()[1], BundleRequest::findLoaded("common.bundle"));

    auto assetA = a->asset;
    a->release();
    frames(3);
    // Releasing a gives back one reference on every bundle of its set. The one left belongs to b
    // and keeps the file open.
    EXPECT_EQ(bundle->referenceCount(), 1);
    EXPECT_TRUE(bundle->assetBundle && bundle->assetBundle->isOpen());

    b->release();
    frames(3);
    EXPECT_FALSE(BundleRequest::findLoaded("ui.bundle"));
    EXPECT_FALSE(BundleRequest::findLoaded("common.bundle"));
    EXPECT_FALSE(engine::AssetBundle::findLoaded("ui")) << "closed with the last holder";
    EXPECT_FALSE(BundleRequest::findAssetBundle("ui"));
    // The object was kept in assetA after its request had gone. Closing the bundle destroys it
    // even though this pointer still holds it.
    EXPECT_TRUE(assetA->isDestroyed());
}

// A repeated dependency is not merged: one title load takes 2 references on common. Release has to
// go through the same list and give back both, since giving back one would leave the bundle open
// for good. The empty error log shows that the counts came out even.
TEST_F(BundleRequestTest, ABundleListedTwiceIsHeldTwice) {
    int common = addBundle("common", textBundle("common", {{"Assets/Common/font.txt", "font"}}));
    int ui = addBundle("ui", titleBundle("t"), {common, common});
    addAsset(kTitle, ui);
    ship(common);
    ship(ui);
    install();

    auto title = Asset::loadAsset(kTitle);
    EXPECT_EQ(BundleRequest::findLoaded("common.bundle")->referenceCount(), 2);
    title->release();
    frames(3);
    EXPECT_FALSE(BundleRequest::findLoaded("common.bundle"));
    EXPECT_THAT(log.texts(engine::LogSeverity::Error), ::testing::IsEmpty());
}

struct DamageCase {
    const char* name;
    // Edits the file's bytes in place after they were catalogued, so the catalogue still describes
    // the undamaged file.
    std::function<void(std::string&)> damage;
    const char* error;  // the request's
};

class DamagedBundleTest : public ContentTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedBundleTest, FailsCleanly) {
    std::string bytes = titleBundle("a title that is long enough to damage");
    int ui = addBundle("ui", bytes);
    addAsset(kTitle, ui);
    GetParam().damage(bytes);
    ship(ui, &bytes);
    install();

    // Runs both ways of loading over the same damaged file. The release and the frames at the end
    // of a round clear the failed requests, so the second round opens the file again instead of
    // sharing the first failure.
    for (bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "synchronous" : "asynchronous");
        auto request = synchronous ? Asset::loadAsset(kTitle) : Asset::loadAssetAsync(kTitle);
        ASSERT_TRUE(runUntilDone(request));
        EXPECT_EQ(request->result(), EResult::Failed);
        EXPECT_EQ(request->error(), GetParam().error);
        EXPECT_FALSE(log.texts(engine::LogSeverity::Error).empty()) << "the cause is logged";
        request->release();
        frames(3);
        EXPECT_EQ(AssetRequest::loadedCount(), 0u);
        EXPECT_EQ(BundleRequest::loadedCount(), 0u);
    }
}

// The first three leave a file that cannot be opened, so the bundle's error is passed up. In the
// last, a bit is flipped near the end: the bundle still opens and the failure is found at the
// asset, which gives the other text.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedBundleTest,
    ::testing::Values(
        DamageCase{"Truncated", [](std::string& b) { b.resize(b.size() / 2); }, "asstBundle is null,ui.bundle"},
        DamageCase{"HeaderByteFlipped", [](std::string& b) { b[9] ^= 0x40; }, "asstBundle is null,ui.bundle"},
        DamageCase{"Empty", [](std::string& b) { b.clear(); }, "asstBundle is null,ui.bundle"},
        DamageCase{"EntryByteFlipped", [](std::string& b) { b[b.size() - 3] ^= 0x01; }, "asset is null"}),
    [](const auto& info) { return std::string(info.param.name); });

// Requests are kept by file name while open bundles are registered by their inner name. Two files
// that both contain "ui" therefore have separate requests, but only one of them can be the open
// bundle of that name.
TEST_F(BundleRequestTest, ANewerFileOfABundleReplacesTheOpenOneByName) {
    int oldUi = addBundle("ui", textBundle("ui", {{"Assets/UI/old.txt", "old"}}), {}, "ui_v1.bundle");
    addAsset("Assets/UI/old.txt", oldUi);
    ship(oldUi);
    install();
    auto older = Asset::loadAsset("Assets/UI/old.txt");
    ASSERT_EQ(older->result(), EResult::Success);
    // Kept so that the older request can still be examined after the newer file has taken over its
    // name.
    auto olderBundle = BundleRequest::findLoaded("ui_v1.bundle");

    // A content update: the same bundle in a new file.
    startNewCatalogue();
    int newUi = addBundle("ui", textBundle("ui", {{"Assets/UI/new.txt", "new"}}), {}, "ui_v2.bundle");
    addAsset("Assets/UI/new.txt", newUi);
    ship(newUi);
    install();
    auto newer = Asset::loadAsset("Assets/UI/new.txt");
    ASSERT_EQ(newer->result(), EResult::Success) << newer->error();
    auto newerBundle = BundleRequest::findLoaded("ui_v2.bundle");
    ASSERT_NE(newerBundle, olderBundle);

    EXPECT_FALSE(olderBundle->assetBundle->isOpen()) << "the older bundle of the name was unloaded";
    EXPECT_FALSE(older->asset->isDestroyed()) << "keeping what was loaded from it";
    EXPECT_EQ(BundleRequest::findAssetBundle("ui"), newerBundle->assetBundle);

    // The older request is disposed of after its name has passed to the newer bundle. Its cleanup
    // may remove the name only while the name still refers to its own bundle, or the newer one
    // could no longer be found.
    older->release();
    frames(3);
    EXPECT_FALSE(BundleRequest::findLoaded("ui_v1.bundle"));
    EXPECT_EQ(BundleRequest::findAssetBundle("ui"), newerBundle->assetBundle)
        << "disposing of the older request leaves the newer bundle registered";
    EXPECT_TRUE(newerBundle->assetBundle->isOpen());
    EXPECT_EQ(textOf(newer), "new");
}

TEST_F(BundleRequestTest, ASynchronousLoadRidesOutADownloadThatFailsOnce) {
    int ui = addBundle("ui", titleBundle("fetched"));
    addAsset(kTitle, ui);
    serve(ui);
    install();
    // The first attempt fails and the second goes through, which makes 2 downloads begun and 1
    // retry. The synchronous call has to carry the retry to its end before returning.
    transport->failures = 1;

    auto request = Asset::loadAsset(kTitle);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), EResult::Success) << request->error();
    EXPECT_EQ(textOf(request), "fetched");
    EXPECT_EQ(transport->begun, 2);
    auto handler = std::dynamic_pointer_cast<RuntimeDownloadBundleHandler>(BundleRequest::findLoaded("ui.bundle")->bundleHandler);
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->retryTimes(), 1);
}

struct RetryCase {
    const char* name;
    bool reachable;
    int failures;
    EResult result;
    // Downloads begun in all: the first one plus the retries, so at most 1 + 2 = 3.
    int attempts;
};

class DownloadRetryTest : public ContentTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(DownloadRetryTest, RetriesTwiceAtMostAndOnlyWithANetwork) {
    const RetryCase& c = GetParam();
    int ui = addBundle("ui", titleBundle("fetched"));
    addAsset(kTitle, ui);
    serve(ui);
    install();
    transport->failures = c.failures;
    // Any reachable network allows retries, a mobile one included; without one the first failure
    // is final.
    engine::Application::setInternetReachability(c.reachable ? engine::NetworkReachability::ReachableViaCarrierDataNetwork
                                                             : engine::NetworkReachability::NotReachable);

    auto request = Asset::loadAssetAsync(kTitle);
    ASSERT_TRUE(runUntilDone(request, 60));
    EXPECT_EQ(request->result(), c.result);
    EXPECT_EQ(transport->begun, c.attempts);
    if (c.result == EResult::Failed) {
        EXPECT_EQ(request->error(), "Connection reset by peer") << "the download's own text";
        // The asset request has not been released, so the bundle request is still loaded and can
        // be asked for its error. Both levels carry the same text.
        EXPECT_EQ(BundleRequest::findLoaded("ui.bundle")->error(), "Connection reset by peer");
    }
}

// Two failures still succeed on the third attempt, while three use up the limit. In the
// unreachable case a second attempt would have succeeded, so stopping at 1 shows that the network
// was checked first.
INSTANTIATE_TEST_SUITE_P(Retries, DownloadRetryTest,
                         ::testing::Values(RetryCase{"OneFailure", true, 1, EResult::Success, 2},
                                           RetryCase{"TwoFailures", true, 2, EResult::Success, 3},
                                           RetryCase{"ThreeFailures", true, 3, EResult::Failed, 3},
                                           RetryCase{"Unreachable", false, 1, EResult::Failed, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BundleRequestTest, ARecordWithAnUnsafeFileNameIsRefused) {
    const std::string outside = (root / "outside.bundle").string();
    // A valid bundle really exists outside the content folders, so the load cannot fail just
    // because the file is missing. It has to be refused for its name, which the log text confirms.
    writeFile(outside, titleBundle("outside"));
    int ui = addBundle("ui", titleBundle("outside"), {}, "../../../outside.bundle");
    addAsset(kTitle, ui);
    ship(ui);  // written where the unsafe name points: the package must still not open it
    install();

    auto request = Asset::loadAsset(kTitle);
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error(), "asstBundle is null,../../../outside.bundle");
    EXPECT_TRUE(log.contains("Refused bundle file name '../../../outside.bundle'"));
    EXPECT_FALSE(engine::AssetBundle::findLoaded("ui"));
}

// A handler that reports success without opening anything.
class ClaimingHandler final : public IBundleHandler {
public:
    // Reports success while leaving the request's assetBundle unset, the one state the asset
    // request has to notice for itself.
    void onStart(BundleRequest& request) override { request.setResult(Request::EResult::Success); }
    void onUpdate(BundleRequest&) override {}
    void dispose(BundleRequest&) override {}
    void onWaitForCompletion(BundleRequest&) override {}
};

TEST_F(BundleRequestTest, AFactoryHandlerComesFirstAndAnUnopenedBundleFailsTheAsset) {
    int ui = addBundle("ui", titleBundle("t"));
    addAsset(kTitle, ui);
    ship(ui);
    install();
    // The factory is asked before the usual choice of handler. Returning null for other files
    // leaves them to the usual rules, so a custom handler can take over single bundles.
    BundleRequest::createHandler() = [](BundleRequest& request) -> std::shared_ptr<IBundleHandler> {
        if (request.path == "ui.bundle") return std::make_shared<ClaimingHandler>();
        return nullptr;
    };

    auto request = Asset::loadAssetAsync(kTitle);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Failed);
    // The bundle request counts as successful here, so the error comes from the asset request,
    // which checks for an open bundle before it reads from it.
    EXPECT_EQ(request->error(), "assetBundle is null");
}

}  // namespace
}  // namespace content::testing
