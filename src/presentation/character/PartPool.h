#pragma once
// The process-wide pool of part objects taken off characters: each parked part is inactive
// under the "PartPool" object, kept alive by its handle, and keyed by the address it was
// loaded from, so putting the same part on again (on any character) needs no load.
//
// Several parts of one address may be parked at once (two characters taking off the same
// hair): none is dropped or overwritten; taking one hands out the one parked last. When
// more than MAX_POOL_NUM parts are parked, the one parked first is released before the new
// one goes in, so the pool holds at most MAX_POOL_NUM + 1 parts.
//
// Also kept here: the address of every part object on a character or in the pool, by its
// instance id. State is a part of presentation::CharacterRuntime; main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "resource/handle/AutoRes.h"

namespace presentation {

class PartPool {
public:
    static constexpr size_t MAX_POOL_NUM = 30;

    // The part parked last under `address`, taken out of the pool; none for an empty or
    // unknown address.
    static std::shared_ptr<resource::AutoRes> take(std::string_view address);
    // Parks `handle`'s object under `address` (none: nothing), evicting first (above).
    static void park(const std::string& address, std::shared_ptr<resource::AutoRes> handle);

    // The address a part object was loaded from ("" when unknown), and its record.
    static const std::string* addressOf(int32_t instanceId);
    static void recordAddress(int32_t instanceId, std::string_view address);
    static void forgetAddress(int32_t instanceId);

    // "PartPool", made (under the Launcher's object) when missing or destroyed.
    static engine::Transform* poolRoot();

    static size_t parkedCount();
    static size_t parkedCount(std::string_view address);
};

// The object a part handle stands for, or null.
std::shared_ptr<engine::GameObject> partObject(const std::shared_ptr<resource::AutoRes>& handle);

}  // namespace presentation
