/*
 * Starts the content system as a coroutine: the channel and components are set up first, and a
 * frame later the shared initialization request is obtained and awaited. init() does not look at
 * the request's result.
 */
#include "content/init/AssetsBundleSystemInitialize.h"

#include "content/bundle/AutoReleaseTimer.h"
#include "content/config/Assets.h"
#include "content/config/LauncherParam.h"
#include "content/download/Downloader.h"
#include "content/init/InitializeRequest.h"
#include "content/request/RecycleBin.h"
#include "content/request/RequestScheduler.h"

namespace content {

void AssetsBundleSystemInitialize::enableComponents() {
    // Provisional: outside simulation mode the runtime handler sets the package description's
    // channel once it has been read.
    Assets::setChannel(LauncherParam::launcherParam()->channel);
    RequestScheduler::enable();
    Downloader::enable();
    RecycleBin::enable();
    AutoReleaseTimer::enable();
}

engine::Routine AssetsBundleSystemInitialize::init() {
    enableComponents();
    co_await engine::nextFrame();
    auto request = InitializeRequest::initializeAsync(nullptr);
    co_await request;
}

}  // namespace content
