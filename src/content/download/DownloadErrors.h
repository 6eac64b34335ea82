#pragma once
// The failure texts of the downloader. Callers test a download's result, not its text:
// "Nothing to download." comes with Success.
#include <cstdint>
#include <string>
#include <string_view>

namespace content {

struct DownloadErrors {
    static constexpr std::string_view NothingToDownload = "Nothing to download.";
    static constexpr std::string_view UserCancel = "User cancelled.";
    static constexpr std::string_view FileNotExist = "File not exist.";
    static constexpr std::string_view DownloadSizeMismatch = "Download size {0} mismatch to {1}";
    static constexpr std::string_view DownloadHashMismatch = "Download hash {0} mismatch to {1}";
    static constexpr std::string_view DownloadSha256Mismatch = "Download sha256 {0} mismatch to {1}";
    static constexpr std::string_view FailedToDownloadSomeFiles = "Failed to download {0} files.";

    static std::string sizeMismatch(uint64_t actual, uint64_t expected);
    static std::string hashMismatch(std::string_view computed, std::string_view expected);
    static std::string sha256Mismatch(std::string_view computed, std::string_view expected);
    static std::string failedToDownload(size_t files);
    // A save path or file name that would leave the content directories.
    static std::string unsafeSavePath(std::string_view path);
    static std::string unsafeFileName(std::string_view name);
    static std::string unsafeDeletion(std::string_view path);
    // A batch that the disk cannot take while keeping its margin free.
    static std::string notEnoughSpace(uint64_t needed, uint64_t margin, uint64_t free);
};

}  // namespace content
