/*
 * Drives initialization as a state machine that onUpdate() advances by _step. onStart() begins the
 * first read; the next three steps return while their transfers are pending, then consume them and
 * select the following step, or set a Failed result. _webRequest carries the read in progress,
 * _copyRequests the manifest copies, and _versionsQueue the versions still without a loaded
 * manifest. The order matters: loadPlayerVersions() compares against the list stored by
 * loadVersionsHeader(), and manifests are loaded only after the copies have finished.
 */
#include "content/init/RuntimeInitializeHandler.h"

#include "content/asset/AssetRequest.h"
#include "content/asset/RuntimeAssetHandler.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/Version.h"
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/config/Json.h"
#include "content/config/Utility.h"
#include "content/init/InitializeRequest.h"
#include "content/request/RequestScheduler.h"
#include "content/trust/PublisherTrust.h"

namespace content {
namespace {

using EResult = Request::EResult;

bool failedTransfer(const engine::WebRequest& web) { return web.result() != engine::WebResult::Success; }

// Returns a new T filled from JSON, or null with error set to the source and the reason, as in
// "url: reason". On success error is left untouched.
template <class T>
std::shared_ptr<T> parse(const std::string& text, const std::string& what, std::string& error) {
    auto record = std::make_shared<T>();
    std::string reason;
    if (json::fromJson(text, *record, reason)) return record;
    error = what + ": " + reason;
    return nullptr;
}

}  // namespace

void RuntimeInitializeHandler::onStart(InitializeRequest& request) {
    _step = EStep::LoadPlayerVersions;
    // A failed copy leaves the later ones in _copyRequests, so a second run must begin with both
    // queues empty.
    _versionsQueue.clear();
    _copyRequests.clear();
    if (Assets::simulationMode()) {
        request.setResult(EResult::Success);
        return;
    }
    // Installed only past the simulation check, so simulation mode leaves the asset handler
    // factory as it was.
    AssetRequest::createHandler() = [] { return std::make_shared<RuntimeAssetHandler>(); };
    startReading(Assets::getPackageDataPath(PackageAssets::fileName), EStep::LoadPlayerAssets);
}

void RuntimeInitializeHandler::startReading(const std::string& path, EStep step) {
    _webRequest = engine::WebRequest::get(path);
    _webRequest->send();
    _step = step;
}

void RuntimeInitializeHandler::fail(InitializeRequest& request, const engine::WebRequest& failed) {
    request.setResult(EResult::Failed, failed.error());
    contentLog(engine::LogSeverity::Error, "loadAsset failed " + failed.url() + " :error " + failed.error());
}

void RuntimeInitializeHandler::onUpdate(InitializeRequest& request) {
    switch (_step) {
        case EStep::LoadPlayerAssets: loadPlayerAssets(request); break;
        case EStep::LoadVersionsHeader: loadVersionsHeader(request); break;
        case EStep::LoadPlayerVersions: loadPlayerVersions(request); break;
        case EStep::LoadVersionsContent: loadVersionsContent(request); break;
    }
}

void RuntimeInitializeHandler::loadPlayerAssets(InitializeRequest& request) {
    if (!_webRequest->isDone()) return;
    // Moved out so that startReading() below can put the next request into _webRequest, while web
    // keeps this one alive for its text and error.
    auto web = std::move(_webRequest);
    if (failedTransfer(*web)) {
        request.setResult(EResult::Failed, web->error());
        return;
    }
    std::string error;
    auto package = parse<PackageAssets>(web->text(), web->url(), error);
    if (!package) {
        contentLog(engine::LogSeverity::Error, error);
        request.setResult(EResult::Failed, error);
        return;
    }
    Assets::setPackageAssets(package);
    Assets::setUpdateInfoURL(package->updateInfoURL);
    Assets::setDownloadURL(package->downloadURL);
    Assets::setHotUpdate(package->hotUpdate);
    Assets::setEncry(package->encry);
    Assets::setOfflineMode(package->offlineMode);
    Assets::setChannel(package->channel);
    if (!package->offlineMode) trust::PublisherTrust::warnWhenUnprotected(package->updateInfoURL, package->downloadURL);
    startReading(Assets::getPackageDataPath(Versions::fileName), EStep::LoadVersionsHeader);
}

void RuntimeInitializeHandler::loadVersionsHeader(InitializeRequest& request) {
    if (!_webRequest->isDone()) return;
    auto web = std::move(_webRequest);
    if (failedTransfer(*web)) {
        fail(request, *web);
        return;
    }
    std::string error;
    auto versions = parse<Versions>(web->text(), web->url(), error);
    if (!versions) {
        contentLog(engine::LogSeverity::Error, error);
        request.setResult(EResult::Failed, error);
        return;
    }
    Assets::setVersions(versions);
    for (const auto& version : versions->versions()) {
        // Skipped versions get no transfer: with 5 listed and 3 already present, 2 copies start
        // and the next step waits for those 2.
        if (Assets::isDownLoadedAsset(*version)) continue;
        auto copy = engine::WebRequest::get(Assets::getPackageDataPath(version->file));
        copy->downloadToFile(Assets::getDownloadDataPath(version->file), engine::WebFileMode::Replace,
                             Assets::downloadDataPath());
        copy->send();
        _copyRequests.push_back(std::move(copy));
    }
    _step = EStep::LoadPlayerVersions;
}

void RuntimeInitializeHandler::loadPlayerVersions(InitializeRequest& request) {
    // Copies are retired from the front in the order they were started. One still running ends
    // this pass, even if later ones have finished, and the next pass resumes with it.
    while (!_copyRequests.empty()) {
        if (!_copyRequests.front()->isDone()) return;
        auto copy = std::move(_copyRequests.front());
        _copyRequests.erase(_copyRequests.begin());
        if (failedTransfer(*copy)) {
            fail(request, *copy);
            return;
        }
    }
    _downLoadVersions = Utility::loadFromFile<Versions>(Assets::getDownloadDataPath(Versions::fileName));
    // Strictly greater, so equal timestamps keep the package's list: against 100 in the package,
    // 101 replaces it and 100 does not.
    if (_downLoadVersions->timestamp > Assets::versions()->timestamp) Assets::setVersions(_downLoadVersions);
    // The queue shares its Version objects with the list, so manifests attached through it are
    // seen through Assets::versions().
    for (const auto& version : Assets::versions()->versions()) _versionsQueue.push_back(version);
    _step = EStep::LoadVersionsContent;
}

void RuntimeInitializeHandler::loadVersionsContent(InitializeRequest& request) {
    while (true) {
        if (_versionsQueue.empty()) {
            request.setResult(EResult::Success);
            return;
        }
        auto version = std::move(_versionsQueue.front());
        _versionsQueue.pop_front();
        version->manifest = Utility::loadFromFile<Manifest>(Assets::getDownloadDataPath(version->file));
        // Asked after a load, so a pass with versions queued attaches at least one manifest.
        // Success is set by the pass that finds the queue empty.
        if (RequestScheduler::busy()) return;
    }
}

}  // namespace content
