#pragma once
// Fetches the server's version list and the manifests it names that the download
// directory does not hold yet, and attaches every manifest to the list (`versions`, the
// result). The list is not made current here: the start-up update decides.
//
// Steps: the list is downloaded into the temporary cache and, when `hash` is given,
// checked against it ("download hash {computed} mismatch {expected} "); the missing
// manifests are fetched as one batch, which is retried while the network is reachable;
// then the manifests are loaded a few per frame, reusing those the current catalogue
// already holds for the same group and hash (when this request did not fetch them anew).
//
// A list comes out only when it is usable: it names at least one manifest, and every
// manifest it names was fetched, matches its MD5 and parses. Otherwise the request fails
// with no `versions`, and a manifest file that failed is removed unless the current
// catalogue names it (the next start fetches it again). contentsFailed() tells a list that
// was fetched but is unusable from one that could not be fetched.
//
// With publisher keys (trust::PublisherTrust) the list and every manifest fetched are used
// only once their signatures (URL + ".sig") check out, and only when they match the SHA-256
// given above them (`sha256` for the list, each version's for its manifest, also for one
// already on the disk), and a list older (`timestamp`) than the device's is refused before
// anything it names is fetched: a replayed one would roll the device back. A refusal fails
// the request like any other failure, with its text ("Refused {url}: {why}", logged).
//
// Version requests run one at a time in start order: a later one begins its download only
// once the earlier ones have completed, so two never write the same cached list. In
// simulation mode and offline a request succeeds at once with no list. Made and sent by
// Assets::getVersionsAsync. Main thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "content/catalogue/Versions.h"
#include "content/download/DownloadRequest.h"
#include "content/request/Request.h"
#include "content/trust/SignatureCheck.h"

namespace content {

class DownloadRequestBatch;
class Manifest;

class VersionsRequest final : public Request {
public:
    static constexpr const char* kTypeName = "VersionsRequest";
    const char* typeName() const override { return kTypeName; }

    enum class EStep : int32_t { DownloadHeader = 0, DownloadContents = 1, LoadContents = 2 };

    std::string url;    // empty: Assets::getDownloadURL("versions.json")
    std::string hash;   // expected MD5 of the list; empty: not verified
    std::string sha256; // expected SHA-256 of the list (signed update information); empty: not verified
    uint64_t size = 0;  // expected size; 0: not verified
    std::shared_ptr<Versions> versions;  // the result; none on failure

    EStep step() const { return _step; }
    int32_t retryTimes() const { return _retryTimes; }
    // Failed after the list itself arrived: a manifest it names could not be fetched,
    // verified or parsed, or it names none.
    bool contentsFailed() const { return result() == EResult::Failed && _step != EStep::DownloadHeader; }

    static std::string hashMismatch(const std::string& computed, const std::string& expected);
    // Version requests started and not yet completed, in start order.
    static const std::vector<std::shared_ptr<VersionsRequest>>& pending();

protected:
    void onStart() override;
    void onUpdate() override;
    void onComplete() override;

private:
    void beginDownload();
    void updateHeader();
    void readList(const std::string& text);
    void updateContents();
    void checkManifestSignatures();
    // The signature check in progress: true while it waits for answers, then its refusal.
    bool awaitSignatures(std::string& refusal);
    void updateLoading();
    void queueAll();
    void fail(std::string error);
    std::shared_ptr<Manifest> loadManifest(const Version& version);

    std::shared_ptr<DownloadRequest> _download;
    std::shared_ptr<DownloadRequestBatch> _contents;
    std::deque<std::shared_ptr<Version>> _queue;
    std::unordered_set<std::string> _fetched;  // manifest files this request downloaded
    std::unique_ptr<trust::SignatureCheck> _signature;
    std::string _listText;  // the list, held while its signature is checked
    int32_t _retryTimes = 0;
    std::string _savePath;
    EStep _step = EStep::DownloadHeader;
};

}  // namespace content
