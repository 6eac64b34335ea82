/*
 * Turns compiled assets into the complete set of output files, held in memory. buildCatalogue()
 * works from the inside out: bundle bytes first, then the manifest that records their hashes, then
 * the version list that records the manifests, then the update information that records the
 * version list. Each level hashes the finished text of the one below, so this order cannot change.
 * Signatures come after all of them, and the files are sorted by path at the end.
 */
#include "pack/CatalogueBuilder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include <fmt/format.h>

#include "compile/PackError.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/UpdateInfo.h"
#include "content/catalogue/Versions.h"
#include "content/config/Json.h"
#include "content/config/LauncherParam.h"
#include "content/trust/ContentSignature.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/hash/Digest.h"

namespace pack {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale; other bytes stay as
// they are.
std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string md5(std::string_view bytes) { return engine::Digest::of(engine::Digest::Kind::Md5, bytes); }
std::string sha256(std::string_view bytes) { return engine::Digest::of(engine::Digest::Kind::Sha256, bytes); }

// Names end up as file names on case-insensitive disks too: unique regardless of case.
void checkUniqueNames(const BuildDescription& description) {
    // Two separate maps: a group and a bundle may share a name, but two bundles may not, even in
    // different groups.
    std::map<std::string, std::string> groups, bundles;
    for (const auto& group : description.groups) {
        // When the key exists, emplace() keeps the old entry, so g->second is the earlier name as
        // it was spelled, ready for the message.
        auto [g, freshGroup] = groups.emplace(lowerCase(group.name), group.name);
        if (!freshGroup)
            throw PackError(fmt::format("{}: the group name \"{}\" is taken (by \"{}\"; names differ by more than case)",
                                        group.where, group.name, g->second));
        for (const auto& bundle : group.bundles) {
            auto [b, freshBundle] = bundles.emplace(lowerCase(bundle.name), bundle.name);
            if (!freshBundle)
                throw PackError(fmt::format("{}: the bundle name \"{}\" is taken (by \"{}\"; bundle names are unique "
                                            "across all groups and differ by more than case)",
                                            bundle.where, bundle.name, b->second));
        }
    }
}

// One bundle on its way into the manifest: its record, its final bytes and whether a copy goes
// into the package folder.
struct BuiltBundle {
    content::ManifestBundle record;
    std::string bytes;
    bool inPackage = false;
};

// `compiled` runs parallel to plan.assets(): the same position picks an asset's plan and its
// compiled form. The result is the file as written, prefix included, so the caller's hash and size
// cover the prefix too.
std::string bundleBytes(const BuildDescription& description, const AssetPlan& plan, const PlannedBundle& bundle,
                        const std::vector<CompiledAsset>& compiled) {
    engine::BundleWriter writer(bundle.description->name);
    for (size_t position : bundle.assets) {
        const PlannedAsset& asset = plan.assets()[position];
        const CompiledAsset& made = compiled[position];
        // Stays false for a kind without a case below, which then ends in the error as well.
        bool added = false;
        switch (asset.kind) {
            case AssetKind::Text:
            case AssetKind::Script32:
            case AssetKind::Script64:
            case AssetKind::UiPackage: added = writer.addText(asset.address, made.bytes); break;
            case AssetKind::Template: added = writer.addTemplate(asset.address, made.tree); break;
            case AssetKind::Scene: added = writer.addScene(asset.address, made.tree); break;
            case AssetKind::Data: added = writer.addData(asset.address, made.data); break;
        }
        if (!added) throw PackError(fmt::format("{}: {}", asset.source, writer.error()));
    }
    std::string bytes;
    if (!writer.build(bytes)) throw PackError(fmt::format("{}: {}", bundle.description->where, writer.error()));
    return description.encry ? encryPrefix(bundle.description->name) + bytes : bytes;
}

std::string channelFolder(const BuildDescription& description) {
    return description.channel.empty() ? "Bundles/" : "Bundles/" + description.channel + "/";
}

// The application's launcher parameters, for a build that names publisher keys (its own
// signing key first): without them an application would take unsigned content.
void addLauncherParam(const BuildDescription& description, const content::trust::SigningKey* signingKey,
                      std::vector<OutputFile>& files) {
    content::LauncherParam param;
    param.channel = description.channel;
    if (signingKey) param.publisherKeys.push_back(signingKey->publicKey().text());
    // A key already present, such as the signing key named again in the description, is listed
    // once.
    for (const auto& key : description.publisherKeys)
        if (std::find(param.publisherKeys.begin(), param.publisherKeys.end(), key) == param.publisherKeys.end())
            param.publisherKeys.push_back(key);
    if (param.publisherKeys.empty()) return;
    files.push_back({std::string(launcherParamPath), content::json::toJson(param)});
}

// A detached signature beside each catalogue file the host downloads.
void addSignatures(const std::vector<std::string>& paths, const content::trust::SigningKey& signingKey,
                   std::vector<OutputFile>& files) {
    // Every path must already be in `files`, as the search result is used without a test. The
    // search is repeated for each path because push_back() may move the elements.
    for (const auto& path : paths) {
        auto file = std::find_if(files.begin(), files.end(), [&](const OutputFile& f) { return f.path == path; });
        auto signature = signingKey.sign(file->bytes);
        if (!signature) throw PackError(fmt::format("{}: libcrypto could not sign it", path));
        files.push_back({path + std::string(content::trust::signatureSuffix), signature->text()});
    }
}

}  // namespace

std::string encryPrefix(const std::string& bundleName) {
    // Joins the digests of "name:0", "name:1" and so on until the size is reached, then cuts the
    // surplus. The same name gives the same prefix, which keeps bundle hashes repeatable between
    // builds.
    std::string prefix;
    for (int block = 0; prefix.size() < encryPrefixSize; ++block) prefix += md5(fmt::format("{}:{}", bundleName, block));
    prefix.resize(encryPrefixSize);
    return prefix;
}

BuiltCatalogue buildCatalogue(const BuildDescription& description, const AssetPlan& plan,
                              const std::vector<CompiledAsset>& compiled, const content::trust::SigningKey* signingKey) {
    // Comes first so that a name clash ends the build before any bundle is made.
    checkUniqueNames(description);
    BuiltCatalogue out;
    const std::string package = channelFolder(description);
    const std::string server = "Server/";
    // A signed build adds each file's SHA-256 beside its MD5 and signs what the host downloads.
    const bool signing = signingKey != nullptr;
    std::vector<std::string> downloadedCatalogue;
    // Writes the same bytes to both folders but lists only the server copy, the one that gets a
    // signature.
    auto addBoth = [&](const std::string& name, const std::string& bytes) {
        out.files.push_back({package + name, bytes});
        out.files.push_back({server + name, bytes});
        downloadedCatalogue.push_back(server + name);
    };

    content::Versions versions;
    versions.versionHeader = description.versionHeader;
    std::vector<std::string> shipped;
    // Runs on across all groups, unlike the positions below, which start again at 0 in each group.
    int32_t nextId = 0;
    for (const PlannedGroup& group : plan.groups()) {
        // Positions inside this group's manifest.
        std::map<size_t, int32_t> assetPosition;
        std::vector<size_t> bundleOfAsset;
        // Numbers the group's assets bundle by bundle. With bundles {4, 7} and {2}, assetPosition
        // maps 4 to 0, 7 to 1 and 2 to 2, and bundleOfAsset is 0, 0, 1. The two stay in step only
        // while each asset sits in one bundle of the group.
        for (size_t b = 0; b < group.bundles.size(); ++b)
            for (size_t position : group.bundles[b].assets) {
                assetPosition.emplace(position, static_cast<int32_t>(assetPosition.size()));
                bundleOfAsset.push_back(b);
            }

        auto manifest = std::make_shared<content::Manifest>();
        // Bundles go in first, in a pass of their own; the numbering above is already complete, so
        // a bundle can depend on a later one.
        for (size_t b = 0; b < group.bundles.size(); ++b) {
            const PlannedBundle& bundle = group.bundles[b];
            const BundleDescription& about = *bundle.description;
            BuiltBundle built;
            built.bytes = bundleBytes(description, plan, bundle, compiled);
            built.inPackage = about.shipped || description.offlineMode;
            auto& record = built.record;
            record.bundleName = about.name;
            record.hash = md5(built.bytes);
            if (signing) record.sha256 = sha256(built.bytes);
            record.size = built.bytes.size();
            // The hash in the name gives changed content a new file name.
            record.file = lowerCase(about.name) + "_" + record.hash + ".bundle";
            // An explicit build path wins. Offline mode puts a bundle into the package without
            // changing the path recorded here.
            record.buildPath = about.buildPath.value_or(about.shipped ? content::EBuildPath::LocalPath
                                                                      : content::EBuildPath::RemotePath);
            record.packType = about.packType;
            // The set drops repeats and yields ascending indices. In the example above, if asset 4
            // depends on 7 and 2, bundle 0 records only bundle 1, as 7 is its own.
            std::set<int32_t> needed;
            for (size_t position : bundle.assets)
                for (size_t dependency : compiled[position].depends) {
                    // at() throws std::out_of_range for a dependency outside this group.
                    size_t other = bundleOfAsset[static_cast<size_t>(assetPosition.at(dependency))];
                    if (other != b) needed.insert(static_cast<int32_t>(other));
                }
            record.depends.assign(needed.begin(), needed.end());

            // The copies and the hash list must be made before `record` is moved into the manifest
            // below.
            out.files.push_back({server + record.file, built.bytes});
            if (built.inPackage) {
                out.files.push_back({package + record.file, built.bytes});
                shipped.push_back(record.hash);
                ++out.summary.shippedBundles;
            }
            manifest->addBundle(std::move(record));
            ++out.summary.bundles;
        }
        // Must visit assets in the same order as the numbering loop, because the dependencies
        // recorded here are those positions.
        for (size_t b = 0; b < group.bundles.size(); ++b) {
            const PlannedBundle& bundle = group.bundles[b];
            for (size_t position : bundle.assets) {
                const PlannedAsset& asset = plan.assets()[position];
                content::ManifestAsset record;
                record.id = nextId++;
                record.path = asset.address;
                record.bundleIndex = static_cast<int32_t>(b);
                // Translates plan positions into positions in this manifest; sorting makes the
                // list independent of the order the compiler reported.
                for (size_t dependency : compiled[position].depends) record.depends.push_back(assetPosition.at(dependency));
                std::sort(record.depends.begin(), record.depends.end());
                record.addressMode = asset.addressMode;
                record.label = asset.label;
                record.buildPath = manifest->manifestBundles()[b].buildPath;
                manifest->addAsset(std::move(record));
                ++out.summary.assets;
            }
        }

        // Serialized once: hash, size and both written copies come from this same string.
        std::string manifestJson = content::json::toJson(*manifest);
        auto version = std::make_shared<content::Version>();
        version->maxVer = group.description->maxVer;
        version->minVer = group.description->minVer;
        version->name = group.description->name;
        version->hash = md5(manifestJson);
        if (signing) version->sha256 = sha256(manifestJson);
        version->size = manifestJson.size();
        version->file = version->getFileName();
        addBoth(version->file, manifestJson);
        versions.set(version);
        ++out.summary.groups;
    }
    // set() stamps the wall clock; the build's time is the description's.
    versions.timestamp = description.timestamp;
    // Taken after the timestamp is set, so that the hash in the update information matches the
    // text written.
    const std::string versionsJson = content::json::toJson(versions);
    addBoth(std::string(content::Versions::fileName), versionsJson);

    content::Versions sorted = versions;  // the text form sorts its list; the files keep build order
    out.summary.versionText = sorted.ToString();
    content::UpdateInfo updateInfo;
    updateInfo.file = sorted.getFilename();
    updateInfo.hash = md5(versionsJson);
    if (signing) updateInfo.sha256 = sha256(versionsJson);
    updateInfo.size = versionsJson.size();
    updateInfo.version = out.summary.versionText;
    updateInfo.downloadURL = description.downloadURL;
    updateInfo.playerDownloadURL = description.playerDownloadURL;
    // The version list goes to the server a second time, under the name that the update
    // information gives.
    out.files.push_back({server + updateInfo.file, versionsJson});
    out.files.push_back({server + std::string(content::UpdateInfo::fileName), content::json::toJson(updateInfo)});
    downloadedCatalogue.push_back(server + updateInfo.file);
    downloadedCatalogue.push_back(server + std::string(content::UpdateInfo::fileName));

    content::PackageAssets packageAssets;
    packageAssets.channel = description.channel;
    packageAssets.updateInfoURL = description.updateInfoURL;
    packageAssets.downloadURL = description.downloadURL;
    packageAssets.offlineMode = description.offlineMode;
    packageAssets.maxRetryTimes = description.maxRetryTimes;
    packageAssets.maxDownloads = description.maxDownloads;
    packageAssets.version = description.version;
    // Holds the hashes of the packaged bundles, in build order.
    packageAssets.setData(std::move(shipped));
    packageAssets.hotUpdate = description.hotUpdate;
    packageAssets.encry = description.encry;
    // Written to the package folder only and not listed for signing.
    out.files.push_back({package + std::string(content::PackageAssets::fileName), content::json::toJson(packageAssets)});
    // Has to wait until the list of downloaded files is complete and all of them are in out.files.
    if (signing) addSignatures(downloadedCatalogue, *signingKey, out.files);
    addLauncherParam(description, signingKey, out.files);

    // Makes the order of the result depend on the paths, not on the steps above.
    std::sort(out.files.begin(), out.files.end(), [](const OutputFile& a, const OutputFile& b) { return a.path < b.path; });
    return out;
}

}  // namespace pack
