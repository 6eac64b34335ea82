/*
 * Builds the downloader's failure texts from their values. Names and paths go through printable()
 * before they are quoted, digests go in as they are, and the amounts of disk space are written by
 * Utility::formatBytes().
 */
#include "content/download/DownloadErrors.h"

#include <fmt/format.h>

#include "content/config/Utility.h"

namespace content {
namespace {

// Names in these texts come from outside: control bytes are shown escaped, so a hostile name
// cannot forge log lines.
std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    // The bytes must be unsigned: as negative chars, those from 0x80 up would pass the test below
    // 0x20 and UTF-8 names would come out escaped.
    for (unsigned char c : text) {
        // A line feed (10) becomes the four characters \x0a, while a space (0x20) stays as it is.
        if (c < 0x20 || c == 0x7f)
            shown += fmt::format("\\x{:02x}", c);
        else
            shown += static_cast<char>(c);
    }
    return shown;
}

}  // namespace

std::string DownloadErrors::sizeMismatch(uint64_t actual, uint64_t expected) {
    // Same wording as DownloadSizeMismatch in the header; keep the two alike.
    return fmt::format("Download size {0} mismatch to {1}", actual, expected);
}

std::string DownloadErrors::hashMismatch(std::string_view computed, std::string_view expected) {
    return fmt::format("Download hash {0} mismatch to {1}", computed, expected);
}

std::string DownloadErrors::sha256Mismatch(std::string_view computed, std::string_view expected) {
    return fmt::format("Download sha256 {0} mismatch to {1}", computed, expected);
}

std::string DownloadErrors::failedToDownload(size_t files) {
    return fmt::format("Failed to download {0} files.", files);
}

std::string DownloadErrors::unsafeSavePath(std::string_view path) {
    return fmt::format("Refused to write outside the content directories: \"{}\"", printable(path));
}

std::string DownloadErrors::unsafeFileName(std::string_view name) {
    return fmt::format("Refused unsafe content file name: \"{}\"", printable(name));
}

std::string DownloadErrors::unsafeDeletion(std::string_view path) {
    return fmt::format("Refused to delete outside the download directory: \"{}\"", printable(path));
}

std::string DownloadErrors::notEnoughSpace(uint64_t needed, uint64_t margin, uint64_t free) {
    // For 1536 bytes needed the text begins "Not enough free space: 1.5 KB to download".
    return fmt::format("Not enough free space: {} to download and {} to keep free, {} free", Utility::formatBytes(needed),
                       Utility::formatBytes(margin), Utility::formatBytes(free));
}

}  // namespace content
