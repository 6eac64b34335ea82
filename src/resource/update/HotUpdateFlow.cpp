// The update routine of the start-up update screen and its phases.
#include <algorithm>
#include <set>
#include <unordered_set>

#include "content/batch/DownloadRequestBatch.h"
#include "content/batch/DownloadSizeRequest.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/config/Assets.h"
#include "content/config/Utility.h"
#include "content/download/RemoveRequest.h"
#include "content/init/InitializeRequest.h"
#include "content/update/UpdateInfoRequest.h"
#include "content/update/VersionsRequest.h"
#include "engine/time/Time.h"
#include "resource/loader/AddressableMgr.h"
#include "resource/update/HotUpdate.h"
#include "resource/update/UpdateTexts.h"

namespace resource {
namespace {

namespace texts = update_texts;
using content::Assets;
using EResult = content::Request::EResult;
using engine::LogSeverity;

}  // namespace

void HotUpdate::showBarValue(std::string_view format, float duration) {
    float value = duration > 0 ? 100.0f * cutTime / duration : 100.0f;
    if (slider) slider->setValue(value);
    showBar(format);
}

engine::Routine HotUpdate::showPhase(std::string_view format, float duration, std::shared_ptr<content::Request> request,
                                     bool timerFollowsFrames) {
    // While the request runs the bar follows its progress; once it is done the bar fills
    // with the frame time.
    while (request && !request->isDone()) {
        showBarValue(format, duration);
        co_await engine::nextFrame();
        float delta = static_cast<float>(engine::Time::deltaTime());
        cutTime = timerFollowsFrames ? cutTime + delta : (cutTime + delta) * request->progress;
    }
}

engine::Routine HotUpdate::finishBar(std::string_view format, float duration) {
    while (true) {
        showBarValue(format, duration);
        if (!slider || slider->value() >= slider->maxValue()) co_return;
        co_await engine::nextFrame();
        cutTime += static_cast<float>(engine::Time::deltaTime());
    }
}

engine::Routine HotUpdate::updateRoutine() {
    // 1. Initialization (the boot has usually finished it: this waits for the same request).
    cutTime = 0;
    std::shared_ptr<content::Request> init = content::InitializeRequest::initializeAsync({});
    co_await showPhase(texts::kInitializing, initProSeconds, init, false);
    updateVersion();
    co_await finishBar(texts::kInitializing, initProSeconds);

    // 2. The server's update information.
    cutTime = 0;
    auto info = Assets::getUpdateInfoAsync();
    co_await showPhase(texts::kCheckingUpdate, updateProSeconds, info, false);
    co_await finishBar(texts::kCheckingUpdate, updateProSeconds);
    if (info->result() != EResult::Success || !info->updateInfo) {
        showBox(std::string(texts::kUpdateInfoFailed) + info->error(), EStatue::Error, LogSeverity::Warning);
        finished_ = true;
        co_return;
    }

    // 3. The server's version list with its manifests.
    cutTime = 0;
    auto list = Assets::getVersionsAsync(*info->updateInfo);
    co_await showPhase(texts::kCheckingVersions, versionsProSeconds, list, false);
    co_await finishBar(texts::kCheckingVersions, versionsProSeconds);
    if (slider) slider->setValue(0);
    cutTime = 0;
    _versions = list->versions;
    if (!_versions) {
        // A list that arrived but names a manifest that is missing, broken or not there at
        // all is a failed download; the request has logged why.
        if (list->contentsFailed())
            showBox(std::string(texts::kDownloadFailed), EStatue::Error, LogSeverity::Error);
        else
            showBox(std::string(texts::kVersionsFailed) + list->error(), EStatue::Error, LogSeverity::Warning);
        finished_ = true;
        co_return;
    }

    // 4. Content for another application version needs a new application package.
    auto header = texts::majorMinor(_versions->versionHeader);
    auto application = texts::majorMinor(Assets::packageAssets()->version);
    if (!header || !application) {
        showBox(std::string(texts::kVersionsFailed) + "versionHeader \"" + _versions->versionHeader +
                    "\" against application version \"" + Assets::packageAssets()->version + "\"",
                EStatue::Error, LogSeverity::Warning);
        finished_ = true;
        co_return;
    }
    if (header->major != application->major || header->minor != application->minor) {
        showBox(std::string(texts::kNeedNewApp), EStatue::DownloadApp, LogSeverity::Info);
        finished_ = true;
        co_return;
    }

    // 5. How much is missing (every pack).
    auto size = Assets::getDownloadSizeAsync(_versions);
    co_await showPhase(texts::kCheckingSize, sizeProSeconds, size, true);
    co_await finishBar(texts::kCheckingSize, sizeProSeconds);

    if (size->downloadSize == 0 && Assets::versions() && _versions->timestamp > Assets::versions()->timestamp) {
        // Everything of a newer catalogue is here already, but the catalogue is not: an
        // earlier start downloaded it and ended before storing it. It is stored now, or the
        // device would keep running the old content with the new one on its disk.
        co_await storeVersions();
        co_return;
    }
    if (size->downloadSize == 0) {
        // 7. Nothing to download: warm up the shaders and hand over to the boot.
        co_await handOverAfterShaders();
        co_return;
    }

    // 6. Offer the download; the box's one button accepts it.
    showBox(std::string(texts::kFoundContentBefore) + content::Utility::formatBytes(size->downloadSize) +
                std::string(texts::kFoundContentAfter),
            EStatue::Downlaoding, LogSeverity::Info);
    _boxRequest->Reset();
    _boxRequest->sendRequest();
    co_await _boxRequest;
    if (_boxRequest->result() != EResult::Success) {
        onClick();
        finished_ = true;
        co_return;
    }
    if (slider) slider->setMaxValue(static_cast<float>(size->downloadSize));
    _downloadAsync = size->downloadAsync();
    co_await showDownload();
    if (_downloadAsync->result() != content::DownloadRequestBase::EResult::Success) {
        finished_ = true;
        co_return;
    }

    co_await storeVersions();
}

engine::Routine HotUpdate::storeVersions() {
    // The new catalogue is stored before anything is deleted: a crash in between leaves
    // stale files, never a catalogue whose files are gone.
    auto old = Assets::versions();
    if (!acceptVersions()) {
        showBox(std::string(texts::kDownloadFailed), EStatue::Error, LogSeverity::Error);
        finished_ = true;
        co_return;
    }
    if (old && _versions->timestamp <= old->timestamp) {
        // The next start keeps the list it has (the newer one, or the package's when they are
        // as new): its files must stay. An older list on the server is a publishing mistake.
        if (_versions->timestamp < old->timestamp)
            engine::Log::warning("The server's version list is older than the current one: no file is deleted.");
    } else if (old) {
        co_await clearUnused(old, _versions);
    }
    updateVersion();
    showBox(std::string(texts::kUpdateDone), EStatue::Downlaoded, LogSeverity::Info);
    finished_ = true;
}

engine::Routine HotUpdate::handOverAfterShaders() {
    if (slider) slider->setValue(0);
    cutTime = 0;
    // Shared with the loader: the screen may be gone when the label completes.
    auto shadersDone = std::make_shared<bool>(false);
    AddressableMgr::loadAsset({.label = "shader",
                               .mode = 3,
                               .action = [shadersDone](const std::shared_ptr<AutoRes>&, const std::any&) { *shadersDone = true; }});
    co_await finishBar(texts::kLoading, proSeconds);
    // The condition captures only a plain pointer (the flag stays alive in this frame): GCC 12
    // destroys non-trivial captures of a lambda temporary in a co_await twice.
    const bool* done = shadersDone.get();
    co_await engine::until([done] { return *done; });
    finished_ = true;
    handedOver_ = true;
    // The hand-over may end this screen's routine: it is taken out of the settings first.
    auto handOver = handOverAction();
    if (handOver) handOver();
}

engine::Routine HotUpdate::showDownload() {
    using DownloadResult = content::DownloadRequestBase::EResult;
    while (true) {
        const auto& batch = *_downloadAsync;
        float maximum = slider ? slider->maxValue() : 1.0f;
        if (batch.isDone() && (batch.result() != DownloadResult::Success || !batch.error.empty())) {
            if (tipsText) tipsText->setText(std::string(texts::kLoadFailed));
            showBox(std::string(texts::kDownloadFailed), EStatue::Error, LogSeverity::Error);
            co_return;
        }
        if (batch.isDone()) {
            if (slider) slider->setValue(maximum);
            if (updateText) updateText->setText(texts::percent(slider ? 100.0 * slider->value() / maximum : 100.0));
            if (tipsText) tipsText->setText(std::string(texts::kPreparing));
            co_return;
        }
        double now = engine::Time::time();
        if (now - bandTime > 1) {
            bandwidthChange = content::Utility::formatBytes(batch.bandwidth);
            bandTime = static_cast<float>(now);
        }
        if (tipsText)
            tipsText->setText(std::string(texts::kDownloadingBefore) + content::Utility::formatBytes(batch.downloadSize) +
                              std::string(texts::kDownloadingSpeed) + bandwidthChange + "/s ");
        if (slider) {
            slider->setValue(batch.progress * static_cast<float>(batch.downloadSize));
            if (updateText) updateText->setText(texts::percent(100.0 * slider->value() / maximum));
        }
        updateEffPos();
        co_await engine::nextFrame();
    }
}

bool HotUpdate::acceptVersions() {
    // The deletion works from the manifests: a group without one would lose every file.
    const auto& groups = _versions->versions();
    if (groups.empty() || std::any_of(groups.begin(), groups.end(), [](const auto& group) { return !group->manifest; }))
        return false;
    if (!_versions->save(Assets::getDownloadDataPath(content::Versions::fileName))) return false;
    Assets::setVersions(_versions);
    return true;
}

engine::Routine HotUpdate::clearUnused(std::shared_ptr<content::Versions> old, std::shared_ptr<content::Versions> fresh) {
    std::unordered_set<std::string> used;
    for (const auto& version : fresh->versions()) {
        used.insert(version->file);
        if (version->manifest)
            for (const auto& bundle : version->manifest->manifestBundles()) used.insert(bundle.file);
    }
    std::vector<std::string> unused;
    std::set<std::string> collected;
    auto collect = [&](const std::string& file) {
        if (used.count(file) || !collected.insert(file).second) return;
        unused.push_back(file);
    };
    for (const auto& version : old->versions()) {
        collect(version->file);
        if (version->manifest)
            for (const auto& bundle : version->manifest->manifestBundles()) collect(bundle.file);
    }
    for (const auto& file : unused) engine::Log::info(std::string(texts::kCollectUnused) + file);

    auto remove = std::make_shared<content::RemoveRequest>();
    for (const auto& file : unused) remove->addDownloadedFile(file);
    remove->sendRequest();
    while (true) {
        int total = remove->status() == content::Request::EStatus::Wait ? static_cast<int>(remove->files().size()) : remove->max;
        if (tipsText) tipsText->setText(texts::clearing(std::max(0, total - static_cast<int>(remove->files().size())), total));
        if (remove->isDone()) co_return;
        co_await engine::nextFrame();
    }
}

}  // namespace resource
