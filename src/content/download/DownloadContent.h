#pragma once
// One file to fetch: its URL, where it is saved, and what it must be (MD5, size, and the
// SHA-256 that a signed catalogue gives when the host checks signatures). There is
// one content per URL per run, shared by every download of it (bundle requests, batches,
// the size count), in a registry of the content system's owner (content::ContentRuntime).
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace content {

class DownloadRequest;
struct ManifestBundle;

class DownloadContent {
public:
    enum class EStatus : int32_t { Default = 0, Downloaded = 1, Downloading = 2 };

    std::string url;
    std::string savePath;
    std::string hash;              // lower-case hexadecimal MD5; empty: not verified
    uint64_t size = 0;             // bytes; 0: not verified
    std::string sha256;            // lower-case hexadecimal SHA-256; empty: not verified
    uint64_t downloadedBytes = 0;  // bytes in the file at savePath, as last measured
    EStatus status = EStatus::Default;

    // Bytes still to fetch (never below 0, also when the file is longer than expected).
    uint64_t downloadSize() const { return size > downloadedBytes ? size - downloadedBytes : 0; }

    // The content registered for `url`, unchanged whatever the other arguments; otherwise a
    // new one with these values, registered.
    static std::shared_ptr<DownloadContent> getContent(const std::string& url, std::string savePath, std::string hash,
                                                       uint64_t size, std::string sha256 = {});
    // The content of a catalogue file: Assets::getDownloadURL(file) saved at
    // Assets::getDownloadDataPath(file). A name that could leave the download directory (or
    // name another file on the server) is refused: null, and `error` (if given) says why.
    static std::shared_ptr<DownloadContent> getContentOfFile(std::string_view file, std::string hash, uint64_t size,
                                                             std::string* error = nullptr, std::string sha256 = {});
    // The content of a manifest's bundle, by getContentOfFile(); its SHA-256 is checked when
    // the host checks signatures.
    static std::shared_ptr<DownloadContent> getContentOfBundle(const ManifestBundle& bundle, std::string* error = nullptr);
    // Null when no content is registered for `url`.
    static std::shared_ptr<DownloadContent> find(const std::string& url);
    static size_t registeredCount();

    // Measures the file at savePath (0 when missing, or when a symbolic link stands in the
    // way) into downloadedBytes.
    uint64_t getDownloadedBytes();
    // Deletes the file (only inside the download directory or the temporary cache, never
    // through a symbolic link; anything else is refused with an error line), 0 bytes,
    // status Default.
    void clear();

    // The request whose transfer is writing this content's file right now, if any: a second
    // download of the same content waits for it instead of writing the same file at once.
    bool isTransferredByOther(const DownloadRequest* request) const;
    void setTransfer(const std::shared_ptr<DownloadRequest>& request) { transfer_ = request; }
    std::shared_ptr<DownloadRequest> transfer() const { return transfer_.lock(); }

private:
    std::weak_ptr<DownloadRequest> transfer_;
};

}  // namespace content
