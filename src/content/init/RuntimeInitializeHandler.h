#pragma once
// Initialization from the package directory, one step per frame or so:
//
//   LoadPlayerAssets     read packageassets.json into Assets (channel, URLs, switches),
//                        then start reading the package's versions.json
//   LoadVersionsHeader   take the package's list as Assets.versions and start copying each
//                        manifest that the download directory lacks (or has at another size)
//   LoadPlayerVersions   wait for the copies; a download-directory versions.json with a
//                        larger timestamp (accepted by an earlier update) replaces the list
//   LoadVersionsContent  attach every manifest from the download directory, pausing for
//                        the next frame whenever the scheduler's budget is spent
//
// Package files are read through engine web requests, as the content server's are. A
// missing package description or version list fails with the transport's text; a failed
// copy fails through the error routine (logged "loadAsset failed <url> :error <text>"),
// the other copies running on. A manifest missing from the download directory yields an
// empty manifest: its assets are then simply not found.
//
// In simulation mode no catalogue exists: the request succeeds at once.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "content/init/IInitializeHandler.h"
#include "engine/web/WebRequest.h"

namespace content {

class Versions;
struct Version;

class RuntimeInitializeHandler final : public IInitializeHandler {
public:
    enum class EStep : int32_t { LoadPlayerVersions = 0, LoadPlayerAssets = 1, LoadVersionsHeader = 2, LoadVersionsContent = 3 };

    void onStart(InitializeRequest& request) override;
    void onUpdate(InitializeRequest& request) override;

    EStep _step = EStep::LoadPlayerVersions;
    std::deque<std::shared_ptr<Version>> _versionsQueue;
    std::shared_ptr<Versions> _downLoadVersions;
    std::vector<std::shared_ptr<engine::WebRequest>> _copyRequests;
    std::shared_ptr<engine::WebRequest> _webRequest;

private:
    void loadPlayerAssets(InitializeRequest& request);
    void loadVersionsHeader(InitializeRequest& request);
    void loadPlayerVersions(InitializeRequest& request);
    void loadVersionsContent(InitializeRequest& request);
    void startReading(const std::string& path, EStep step);
    void fail(InitializeRequest& request, const engine::WebRequest& failed);
};

}  // namespace content
