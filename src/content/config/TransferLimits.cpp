/*
 * Holds one current set of limits; setting new ones overwrites it in place, so a reference
 * obtained earlier shows the new values.
 */
#include "content/config/TransferLimits.h"

#include "content/ContentParts.h"

namespace content {
namespace {

constinit engine::Owned<TransferLimits> owned{"the transfer limits", "content::ContentRuntime"};
TransferLimits& current() { return owned.current(); }

}  // namespace

engine::OwnedPart parts::transferLimits() { return owned.create(); }

const TransferLimits& transferLimits() { return current(); }
void setTransferLimits(const TransferLimits& limits) { current() = limits; }

}  // namespace content
