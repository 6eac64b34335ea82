// A newer version list that cannot be used: a manifest it names is missing or failing on the
// server, has another MD5, does not parse or is damaged on the device, or the list names
// none (or an impossible size). The update ends in its error box with nothing stored and
// nothing deleted; the old content still runs, and once the server is right the update
// goes through.
#include <gtest/gtest.h>

#include "UpdateScenario.h"
#include "content/config/Json.h"

namespace update_testing {
namespace {

class UnusableList;

struct Spoiling {
    const char* name;
    // Spoils the copy of version 2's server files in `folder`, or the device.
    std::function<void(UnusableList& test, const fs::path& folder)> spoil;
    std::vector<std::string> shown;  // texts the run shows
    std::string logged;               // and logs: why
};

void PrintTo(const Spoiling& spoiling, std::ostream* out) { *out << spoiling.name; }

constexpr std::string_view kDownloadFailed = "资源下载出错，请重启游戏！";

class UnusableList : public UpdateScenario, public ::testing::WithParamInterface<Spoiling> {
public:
    // The list the update information names in `folder`.
    static content::Versions list(const fs::path& folder) {
        auto versions = content::Utility::loadFromJson<content::Versions>(readFile(folder / info(folder).file));
        return versions ? *versions : content::Versions();
    }
    // Replaces that list, and its hash and size in the update information.
    static void rewrite(const fs::path& folder, const content::Versions& versions) {
        content::UpdateInfo updateInfo = info(folder);
        const std::string bytes = content::json::toJson(versions);
        writeFile(folder / updateInfo.file, bytes);
        updateInfo.hash = md5(bytes);
        updateInfo.size = bytes.size();
        writeFile(folder / "updateInfo.json", content::json::toJson(updateInfo));
    }
    static std::shared_ptr<content::Version> group(const content::Versions& versions) { return versions.versions().at(0); }

    fs::path device(std::string_view file) const { return downloadDir() / file; }

private:
    static content::UpdateInfo info(const fs::path& folder) {
        auto updateInfo = content::Utility::loadFromJson<content::UpdateInfo>(readFile(folder / "updateInfo.json"));
        return updateInfo ? *updateInfo : content::UpdateInfo();
    }
};

TEST_P(UnusableList, EndsInTheErrorBoxStoresAndDeletesNothingAndTheOldContentStillRuns) {
    // Manifests whose name starts so are answered with a 500.
    NginxServer nginx({false, "location ^~ /fail500_ { return 500; }"});
    ASSERT_TRUE(nginx.running()) << nginx.failure();
    packBoth(nginx.port());
    installVersion1(nginx);

    const auto deviceBefore = snapshot(downloadDir());
    const fs::path spoilt = root / "spoilt";
    fs::copy(server(2), spoilt, fs::copy_options::recursive);
    GetParam().spoil(*this, spoilt);
    publish(nginx, spoilt);
    HostRun failed = start();
    EXPECT_EQ(failed.exitCode, 1) << describe(failed);
    for (const auto& text : GetParam().shown) EXPECT_TRUE(contains(failed.out, text)) << text << "\n" << describe(failed);
    EXPECT_TRUE(contains(failed.err, GetParam().logged)) << GetParam().logged << "\n" << describe(failed);
    EXPECT_FALSE(contains(failed.out, "资源更新完成")) << describe(failed);
    EXPECT_EQ(snapshot(downloadDir()), deviceBefore);  // nothing stored, nothing deleted, nothing left
    EXPECT_EQ(deviceCatalogue().versions().at(0)->minVer, 1);
    EXPECT_TRUE(contentIsWhole());

    // The old content runs once the server stops offering the broken list...
    publish(nginx, server(1));
    HostRun old = start();
    EXPECT_EQ(old.exitCode, 0) << describe(old);
    EXPECT_TRUE(contains(old.out, "game: content v1, notes: remote notes of version 1")) << describe(old);

    // ... and the right version 2 goes through.
    publish(nginx, server(2));
    HostRun update = start();
    EXPECT_EQ(update.exitCode, 0) << describe(update);
    EXPECT_TRUE(contains(update.out, "资源更新完成，请重启游戏")) << describe(update);
    HostRun next = start();
    EXPECT_TRUE(contains(next.out, "game: content v2, notes: remote notes of version 2")) << describe(next);
    EXPECT_TRUE(contentIsWhole());
    EXPECT_TRUE(onlyDataTouched());
}

const Spoiling kSpoilings[] = {
    {"ManifestMissingOnTheServer",  // a CDN that has the list before the manifest
     [](UnusableList&, const fs::path& folder) { fs::remove(folder / UnusableList::group(UnusableList::list(folder))->file); },
     {std::string(kDownloadFailed)}, "Failed to download 1 files."},
    {"ManifestAnswered500",
     [](UnusableList&, const fs::path& folder) {
         auto versions = UnusableList::list(folder);
         auto version = UnusableList::group(versions);
         fs::rename(folder / version->file, folder / ("fail500_" + version->file));
         version->file = "fail500_" + version->file;
         UnusableList::rewrite(folder, versions);
     },
     {std::string(kDownloadFailed)}, "Failed to download 1 files."},
    {"ManifestWithAnotherMd5",
     [](UnusableList&, const fs::path& folder) {
         fs::path manifest = folder / UnusableList::group(UnusableList::list(folder))->file;
         std::string bytes = readFile(manifest);
         bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == ' ' ? '\t' : ' ';
         writeFile(manifest, bytes);
     },
     {std::string(kDownloadFailed)}, "Failed to download 1 files."},
    {"ManifestThatDoesNotParse",  // its MD5 and size as the list says
     [](UnusableList&, const fs::path& folder) {
         auto versions = UnusableList::list(folder);
         auto version = UnusableList::group(versions);
         const std::string garbage = "{\"manifestBundles\": [ not json";
         writeFile(folder / version->file, garbage);
         version->hash = md5(garbage);
         version->size = garbage.size();
         UnusableList::rewrite(folder, versions);
     },
     {std::string(kDownloadFailed)}, "does not parse"},
    {"ManifestDamagedOnTheDevice",  // the right name and size, other bytes
     [](UnusableList& test, const fs::path& folder) {
         auto version = UnusableList::group(UnusableList::list(folder));
         writeFile(test.device(version->file), std::string(version->size, '#'));
     },
     {std::string(kDownloadFailed)}, "has MD5 "},
    {"EmptyList",
     [](UnusableList&, const fs::path& folder) {
         auto versions = UnusableList::list(folder);
         content::Versions empty;
         empty.versionHeader = versions.versionHeader;
         empty.timestamp = versions.timestamp;
         UnusableList::rewrite(folder, empty);
     },
     {std::string(kDownloadFailed)}, "names no manifest"},
    {"ManifestSizeImpossible",  // refused with the list, before anything is fetched
     [](UnusableList&, const fs::path& folder) {
         auto versions = UnusableList::list(folder);
         UnusableList::group(versions)->size = 1000000000000000;
         UnusableList::rewrite(folder, versions);
     },
     {"检测版本信息出错！错误代码Bad version list from ",
      "Versions: version 0 names a manifest of 1000000000000000 bytes, more than the 67108864 a manifest may have"},
     "Bad version list from "},
};

INSTANTIATE_TEST_SUITE_P(Spoilt, UnusableList, ::testing::ValuesIn(kSpoilings),
                         [](const ::testing::TestParamInfo<Spoiling>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace update_testing
