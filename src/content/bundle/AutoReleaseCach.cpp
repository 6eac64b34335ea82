/*
 * Keeps one cache of load requests per engine object and releases them once that object is gone.
 * getCach registers a cache twice, in a map for lookup by instance id and in a list that update()
 * scans. update() first takes the unused caches off the list, then unregisters, empties and pools
 * each one before releasing its requests.
 */
#include "content/bundle/AutoReleaseCach.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "content/ContentParts.h"


namespace content {
namespace {

struct CacheState {
    std::unordered_map<int32_t, std::shared_ptr<AutoReleaseCach>> _caches;
    std::vector<std::shared_ptr<AutoReleaseCach>> _processing;  // in creation order
};

constinit engine::Owned<CacheState> owned{"the auto-release caches", "content::ContentRuntime"};
CacheState& state() { return owned.current(); }

constinit engine::Owned<ObjectPool<AutoReleaseCach>> ownedPool{"the auto-release cache pool", "content::ContentRuntime"};

}  // namespace

engine::OwnedPart parts::autoReleaseCaches() { return owned.create(); }
engine::OwnedPart parts::autoReleaseCachPool() { return ownedPool.create(); }

ObjectPool<AutoReleaseCach>& AutoReleaseCach::pool() { return ownedPool.current(); }

std::shared_ptr<AutoReleaseCach> AutoReleaseCach::getCach(const std::shared_ptr<engine::Object>& target) {
    if (!target) return nullptr;
    auto& s = state();
    const int32_t key = target->instanceId();
    if (auto found = s._caches.find(key); found != s._caches.end()) return found->second;
    auto cache = pool().take();
    cache->_loadRequests.clear();
    cache->_target = target;
    cache->_key = key;
    s._caches.emplace(key, cache);
    s._processing.push_back(cache);
    return cache;
}

void AutoReleaseCach::add(std::shared_ptr<LoadRequest> loadRequest) {
    if (loadRequest) _loadRequests.push_back(std::move(loadRequest));
}

void AutoReleaseCach::remove(const LoadRequest* loadRequest) {
    auto found = std::find_if(_loadRequests.begin(), _loadRequests.end(),
                              [loadRequest](const auto& held) { return held.get() == loadRequest; });
    if (found != _loadRequests.end()) _loadRequests.erase(found);
}

bool AutoReleaseCach::isUnused() const {
    auto target = _target.lock();
    // A lock that succeeds is not enough: the object may be destroyed while something still shares
    // ownership of it, which isNull detects.
    return engine::isNull(target);
}

void AutoReleaseCach::update() {
    auto& s = state();
    std::vector<std::shared_ptr<AutoReleaseCach>> unused;
    std::erase_if(s._processing, [&unused](const auto& cache) {
        if (!cache->isUnused()) return false;
        unused.push_back(cache);
        return true;
    });
    for (const auto& cache : unused) {
        // The entry goes only if it still names this cache, so another cache under the same key
        // survives.
        if (auto found = s._caches.find(cache->_key); found != s._caches.end() && found->second == cache)
            s._caches.erase(found);
        // The requests move to a local list so that the cache is empty and back in the pool before
        // the first release runs; a getCach call made during a release can then reuse it without
        // mixing old requests with new.
        auto requests = std::move(cache->_loadRequests);
        cache->_loadRequests.clear();
        cache->_target.reset();
        pool().put(cache);
        for (const auto& request : requests) request->release();
    }
}

size_t AutoReleaseCach::processingCount() { return state()._processing.size(); }

}  // namespace content
