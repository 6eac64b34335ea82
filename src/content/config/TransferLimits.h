#pragma once
// How much and for how long the content system lets the server send, and how much of the
// disk downloads must leave free. The transport's own limits (connection, stall, low speed,
// the cap on memory bodies) are engine::WebSettings. Main thread only; kept by
// content::ContentRuntime, so a new owner starts from these defaults.
#include <cstdint>

namespace content {

struct TransferLimits {
    // The update information: a few hundred bytes of JSON, read into memory.
    uint64_t updateInfoMaxBytes = uint64_t{1} << 20;
    double updateInfoDeadlineSeconds = 60;
    // A download whose size the catalogue does not give (the version list when the update
    // information names none); such a file is read into memory afterwards.
    uint64_t unknownSizeMaxBytes = uint64_t{64} << 20;
    // One attempt at one file (the version list, a manifest, a bundle); the low-speed limit
    // ends a transfer that crawls long before.
    double downloadDeadlineSeconds = 30 * 60;
    // What downloads leave free for the player's saves and the catalogue: a batch that would
    // go below it is refused, and a partial file that a full disk left is dropped.
    uint64_t freeSpaceMarginBytes = uint64_t{16} << 20;
};

const TransferLimits& transferLimits();
void setTransferLimits(const TransferLimits& limits);

}  // namespace content
