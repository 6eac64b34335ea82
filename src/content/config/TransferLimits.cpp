#include "content/config/TransferLimits.h"

#include "engine/testing/Reset.h"

namespace content {
namespace {

TransferLimits& current() {
    static TransferLimits* limits = [] {
        auto* created = new TransferLimits();
        engine::addResetHook([created] { *created = TransferLimits(); });
        return created;
    }();
    return *limits;
}

}  // namespace

const TransferLimits& transferLimits() { return current(); }
void setTransferLimits(const TransferLimits& limits) { current() = limits; }

}  // namespace content
