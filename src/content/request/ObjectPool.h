#pragma once
// A first-in first-out pool of idle instances of one class.
//
// Pooled objects are handed out as shared pointers, and an object goes back into the pool
// while callers may still hold it (a download returns itself on completion, a request when
// the recycle bin disposes of it). An instance is therefore reused only once the pool is
// its sole holder: take() passes over idle instances that someone still holds, so an owner
// never reads an outcome that belongs to the instance's next user. Only shared pointers
// count as holding: a weak pointer kept across a return to the pool may later lock onto
// the instance's next use. Passed-over instances
// stay in the pool, in order, for a later take().
//
// Main thread only. The content system's pools are parts of its owner
// (content::ContentRuntime); an instance still held when its pool goes is no longer a member.
#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>

#include "content/request/PoolMember.h"

namespace content {

template <class T>
class ObjectPool {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    explicit ObjectPool(Factory factory = [] { return std::make_shared<T>(); }) : factory_(std::move(factory)) {}
    ObjectPool(ObjectPool&&) = default;
    ObjectPool& operator=(ObjectPool&&) = default;
    ~ObjectPool() { clear(); }

    // The oldest idle instance that nobody else holds, or a new one. A reused instance keeps
    // its old field values; the class's own load operation overwrites what it needs.
    std::shared_ptr<T> take() {
        for (auto it = idle_.begin(); it != idle_.end(); ++it) {
            if (it->use_count() != 1) continue;
            std::shared_ptr<T> item = std::move(*it);
            if (it == idle_.begin())
                idle_.pop_front();  // the usual case, without the general erase's shifting
            else
                idle_.erase(it);
            forget(*item);
            return item;
        }
        return factory_();
    }

    // Returns an instance to the pool; one that is already idle here is not added twice,
    // so no two takers can ever be handed the same object.
    void put(std::shared_ptr<T> item) {
        if (!item || !remember(*item)) return;
        idle_.push_back(std::move(item));
    }

    bool contains(const T* item) const {
        if constexpr (kMarked) return item && static_cast<const PoolMember&>(*item).pooled_;
        else return members_.count(item) != 0;
    }
    size_t idleCount() const { return idle_.size(); }
    void clear() {
        // Moved out first: destroying an instance may return others to this pool.
        auto idle = std::move(idle_);
        idle_.clear();
        members_.clear();
        // An instance someone still holds may come back later: it is no longer a member.
        if constexpr (kMarked)
            for (const auto& item : idle) static_cast<PoolMember&>(*item).pooled_ = false;
    }

private:
    static constexpr bool kMarked = std::derived_from<T, PoolMember>;

    // False when the instance is already idle here.
    bool remember(T& item) {
        if constexpr (kMarked) {
            bool& pooled = static_cast<PoolMember&>(item).pooled_;
            if (pooled) return false;
            pooled = true;
            return true;
        } else {
            return members_.insert(&item).second;
        }
    }
    void forget(T& item) {
        if constexpr (kMarked) static_cast<PoolMember&>(item).pooled_ = false;
        else members_.erase(&item);
    }

    Factory factory_;
    std::deque<std::shared_ptr<T>> idle_;
    std::unordered_set<const T*> members_;  // for classes that carry no mark of their own
};

}  // namespace content
