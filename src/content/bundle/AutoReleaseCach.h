#pragma once
// Ties loading requests to an engine object's life: requests added to an object's cache
// are released once each when the object is destroyed (checked by the auto-release
// timer's pass, not at the moment of destruction). Caches are found by the object's
// instance id and pooled.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/request/LoadRequest.h"
#include "content/request/ObjectPool.h"
#include "engine/core/Object.h"

namespace content {

class AutoReleaseCach {
public:
    // The cache of `target`, made (and registered) on first use. Null for a null target.
    static std::shared_ptr<AutoReleaseCach> getCach(const std::shared_ptr<engine::Object>& target);

    void add(std::shared_ptr<LoadRequest> loadRequest);
    // Its first occurrence; the request is not released.
    void remove(const LoadRequest* loadRequest);
    // Forgets the target: the next pass releases what the cache holds.
    void clear() { _target.reset(); }

    // The target is destroyed, gone or forgotten.
    bool isUnused() const;

    // Releases the requests of every unused cache and returns those caches to the pool.
    static void update();

    int32_t key() const { return _key; }
    const std::vector<std::shared_ptr<LoadRequest>>& loadRequests() const { return _loadRequests; }
    static size_t processingCount();
    static ObjectPool<AutoReleaseCach>& pool();

private:
    std::vector<std::shared_ptr<LoadRequest>> _loadRequests;
    // Held weakly: a cache must not keep its object alive.
    std::weak_ptr<engine::Object> _target;
    int32_t _key = 0;
};

}  // namespace content
