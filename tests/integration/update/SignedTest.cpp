// The update against a hostile content server when the application has a publisher key:
// whatever the server serves in place of the publisher's signed files is refused, the old
// content stays whole and in force, and no Lua from the server runs. Once the publisher's
// files are back the update goes through.
#include <gtest/gtest.h>

#include <functional>

#include "FolderServer.h"
#include "UpdateScenario.h"
#include "engine/hash/Digest.h"
#include "content/config/Json.h"
#include "content/trust/SigningKey.h"

namespace update_testing {
namespace {

std::string sha256(std::string_view bytes) { return engine::Digest::of(engine::Digest::Kind::Sha256, bytes); }

// What the attacker's server sends.
struct Attack {
    const char* name;
    std::function<void(class SignedUpdate&, const fs::path& served)> make;
    std::string box;      // the message box that ends the start
    std::string refused;  // a line of the log, with "{server}" for the server's address
};

void PrintTo(const Attack& attack, std::ostream* out) { *out << attack.name; }

class SignedUpdate : public UpdateScenario, public ::testing::WithParamInterface<Attack> {
public:
    SignedUpdate() {
        writeFile(root / "publisher.key", publisher.pem());
        writeFile(root / "attacker.key", attacker.pem());
        signKey = (root / "publisher.key").string();
    }

    // The hostile game: its scripts leave a mark in the home and say so.
    void packHostile(uint16_t serverPort, const std::string& output, std::optional<std::string> key) {
        PackOptions options;
        options.output = output;
        options.signKey = std::move(key);
        options.withExtra = false;
        options.changeSources = [](const fs::path& source) {
            fs::path main = source / "Assets/Libraries/LuaScripts_64/main.lua";
            writeFile(main, "local mark = io.open(os.getenv('HOME') .. '/server-code-ran', 'w')\n"
                            "if mark then mark:write('pwned') mark:close() end\n"
                            "print('game: hostile content')\n" + readFile(main));
        };
        packVersion(2, serverPort, options);
    }
    fs::path hostile(const std::string& output) const { return root / output / "Server"; }

    // The catalogue of a server folder, read and written as the attacker rewrites it.
    template <class T>
    std::shared_ptr<T> read(const fs::path& file) const {
        auto record = content::Utility::loadFromJson<T>(readFile(file));
        EXPECT_TRUE(record) << file;
        return record ? record : std::make_shared<T>();
    }
    // Replaces a manifest's bytes and rewrites every hash above it (list, update information)
    // as the attacker can, leaving the signatures as they were.
    void rewriteAbove(const fs::path& served, const std::string& manifestFile, const std::string& manifestBytes) {
        writeFile(served / manifestFile, manifestBytes);
        auto info = read<content::UpdateInfo>(served / "updateInfo.json");
        auto list = read<content::Versions>(served / info->file);
        for (const auto& version : list->versions()) {
            if (version->file != manifestFile) continue;
            version->hash = md5(manifestBytes);
            version->sha256 = sha256(manifestBytes);
            version->size = manifestBytes.size();
        }
        std::string listBytes = content::json::toJson(*list);
        writeFile(served / info->file, listBytes);
        writeFile(served / "versions.json", listBytes);
        info->hash = md5(listBytes);
        info->sha256 = sha256(listBytes);
        info->size = listBytes.size();
        writeFile(served / "updateInfo.json", content::json::toJson(*info));
    }
    std::string manifestOf(const fs::path& served) const {
        auto info = read<content::UpdateInfo>(served / "updateInfo.json");
        return read<content::Versions>(served / info->file)->versions().at(0)->file;
    }

    content::trust::SigningKey publisher = *content::trust::SigningKey::generate();
    content::trust::SigningKey attacker = *content::trust::SigningKey::generate();
    FolderServer* folders = nullptr;
    uint16_t port = 0;
    // For the attacks, which act as the test does.
    using UpdateScenario::contains;
    using UpdateScenario::describe;
    using UpdateScenario::root;
    using UpdateScenario::server;
    using UpdateScenario::start;
};

TEST_P(SignedUpdate, IsRefusedAndTheOldContentStaysInForce) {
    const Attack& attack = GetParam();
    FolderServer server(root);
    folders = &server;
    port = server.port();
    const std::string address = "http://127.0.0.1:" + std::to_string(port);
    packBoth(port);
    ASSERT_TRUE(fs::exists(package() / "Resources/LauncherParam.json"));

    // Version 1 from the publisher's server; then the attacker's answers.
    server.setFolder(this->server(1));
    HostRun first = start();
    ASSERT_TRUE(contains(first.out, "资源更新完成，请重启游戏")) << describe(first);
    EXPECT_FALSE(contains(first.err, "is not signed")) << describe(first);
    const fs::path served = root / "served";
    attack.make(*this, served);
    server.setFolder(served);
    const int32_t inForce = deviceCatalogue().versions().at(0)->minVer;
    const auto catalogueBefore = snapshot(downloadDir());

    HostRun run = start();
    EXPECT_EQ(run.exitCode, 1) << describe(run);
    EXPECT_TRUE(contains(run.out, attack.box)) << describe(run);
    std::string refused = attack.refused;
    if (auto at = refused.find("{server}"); at != std::string::npos) refused.replace(at, 8, address);
    EXPECT_TRUE(contains(run.err, refused)) << refused << "\n" << describe(run);
    EXPECT_FALSE(contains(run.out, "game: hostile content")) << describe(run);
    EXPECT_EQ(deviceCatalogue().versions().at(0)->minVer, inForce);
    // Nothing stored, deleted or overwritten (a short refused file may stay to be resumed, and
    // the package's manifests are copied out again: neither is ever taken unchecked).
    const auto catalogueAfter = snapshot(downloadDir());
    for (const auto& [file, hash] : catalogueBefore) {
        auto found = catalogueAfter.find(file);
        EXPECT_TRUE(found != catalogueAfter.end() && found->second == hash) << file;
    }
    EXPECT_TRUE(contentIsWhole());
    EXPECT_TRUE(onlyDataTouched());  // no mark in the home either

    // The publisher's files are back: the update goes through (or, for a device that has
    // version 2 already, the game starts at once).
    server.setFolder(this->server(2));
    HostRun update = start();
    EXPECT_EQ(update.exitCode, 0) << describe(update);
    HostRun game = contains(update.out, "资源更新完成，请重启游戏") ? start() : update;
    EXPECT_TRUE(contains(game.out, "game: content v2, notes: remote notes of version 2")) << describe(game);
    EXPECT_TRUE(contentIsWhole());
    EXPECT_TRUE(onlyDataTouched());
}

const char* const kUpdateInfoFailed = "更新文件出错！错误代码Refused ";
const char* const kVersionsFailed = "检测版本信息出错！错误代码Refused ";
const char* const kDownloadFailed = "资源下载出错，请重启游戏！";
const char* const kForeign = "the signature is not by a publisher key of this application";

INSTANTIATE_TEST_SUITE_P(
    Attacks, SignedUpdate,
    ::testing::Values(
        // A scripts bundle of the attacker's, its MD5 and SHA-256 updated in the manifest and
        // every hash above rewritten to match; the publisher's signatures kept.
        Attack{"RepackedBundleWithUpdatedMd5",
               [](SignedUpdate& t, const fs::path& served) {
                   t.packHostile(t.port, "hostile", std::string());
                   fs::copy(t.server(2), served, fs::copy_options::recursive);
                   const std::string manifestFile = t.manifestOf(served);
                   auto manifest = t.read<content::Manifest>(served / manifestFile);
                   auto theirs = t.read<content::Manifest>(t.hostile("hostile") / t.manifestOf(t.hostile("hostile")));
                   content::Manifest changed;
                   for (auto bundle : manifest->manifestBundles()) {
                       if (bundle.bundleName == "scripts") {
                           for (const auto& their : theirs->manifestBundles())
                               if (their.bundleName == "scripts") {
                                   std::string bytes = readFile(t.hostile("hostile") / their.file);
                                   writeFile(served / bundle.file, bytes);
                                   bundle.hash = md5(bytes);
                                   bundle.sha256 = sha256(bytes);
                                   bundle.size = bytes.size();
                               }
                       }
                       changed.addBundle(bundle);
                   }
                   for (auto asset : manifest->ManifestAssets()) changed.addAsset(asset);
                   t.rewriteAbove(served, manifestFile, content::json::toJson(changed));
               },
               kUpdateInfoFailed, "Refused {server}/updateInfo.json: " + std::string(kForeign)},
        // The attacker's manifest in place of the publisher's, with a signature of their own.
        Attack{"ReplacedManifest",
               [](SignedUpdate& t, const fs::path& served) {
                   t.packHostile(t.port, "hostile", (t.root / "attacker.key").string());
                   fs::copy(t.server(2), served, fs::copy_options::recursive);
                   const std::string ours = t.manifestOf(served), theirs = t.manifestOf(t.hostile("hostile"));
                   writeFile(served / ours, readFile(t.hostile("hostile") / theirs));
                   writeFile(served / (ours + ".sig"), readFile(t.hostile("hostile") / (theirs + ".sig")));
                   for (const auto& entry : fs::directory_iterator(t.hostile("hostile")))
                       if (entry.path().extension() == ".bundle") fs::copy(entry.path(), served / entry.path().filename(),
                                                                           fs::copy_options::skip_existing);
               },
               kDownloadFailed, "Failed to download 1 files."},
        // The attacker's version list, named by update information they signed themselves.
        Attack{"ReplacedVersionList",
               [](SignedUpdate& t, const fs::path& served) {
                   t.packHostile(t.port, "hostile", (t.root / "attacker.key").string());
                   fs::copy(t.server(2), served, fs::copy_options::recursive);
                   const fs::path theirs = t.hostile("hostile");
                   auto info = t.read<content::UpdateInfo>(theirs / "updateInfo.json");
                   for (const auto& entry : fs::directory_iterator(theirs))
                       fs::copy(entry.path(), served / entry.path().filename(), fs::copy_options::skip_existing);
                   fs::copy(theirs / info->file, served / info->file, fs::copy_options::overwrite_existing);
                   for (const char* name : {"updateInfo.json", "updateInfo.json.sig"})
                       fs::copy(theirs / name, served / name, fs::copy_options::overwrite_existing);
               },
               kUpdateInfoFailed, "Refused {server}/updateInfo.json: " + std::string(kForeign)},
        // The whole catalogue of the attacker, signed with the attacker's key.
        Attack{"SignedByAnotherKey",
               [](SignedUpdate& t, const fs::path& served) {
                   t.packHostile(t.port, "hostile", (t.root / "attacker.key").string());
                   fs::copy(t.hostile("hostile"), served, fs::copy_options::recursive);
               },
               kUpdateInfoFailed, "Refused {server}/updateInfo.json: " + std::string(kForeign)},
        // The publisher's own version 1 again, every signature good, older than the device's.
        Attack{"ReplayedOlderList",
               [](SignedUpdate& t, const fs::path& served) {
                   // The device moves on to version 2 first.
                   t.folders->setFolder(t.server(2));
                   HostRun update = t.start();
                   ASSERT_TRUE(t.contains(update.out, "资源更新完成，请重启游戏")) << t.describe(update);
                   fs::copy(t.server(1), served, fs::copy_options::recursive);
               },
               kVersionsFailed, "is older than the device's version list"},
        // The publisher's version 2 with a signature cut short.
        Attack{"TruncatedSignature",
               [](SignedUpdate& t, const fs::path& served) {
                   fs::copy(t.server(2), served, fs::copy_options::recursive);
                   auto info = t.read<content::UpdateInfo>(served / "updateInfo.json");
                   std::string signature = readFile(served / (info->file + ".sig"));
                   writeFile(served / (info->file + ".sig"), signature.substr(0, 100));
               },
               kVersionsFailed, "the signature is malformed (128 hexadecimal digits expected)"},
        // The publisher's version 2 with no signature beside its manifest.
        Attack{"MissingManifestSignature",
               [](SignedUpdate& t, const fs::path& served) {
                   fs::copy(t.server(2), served, fs::copy_options::recursive);
                   fs::remove(served / (t.manifestOf(served) + ".sig"));
               },
               kDownloadFailed, "no signature (HTTP/1.1 404 Not Found)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace update_testing
