#pragma once
// The two single-instance object patterns. A class names itself as the type parameter:
//   class GameScene : public host::Singleton<GameScene> { friend Singleton; ... };
#include <atomic>
#include <memory>
#include <mutex>

namespace host {

// Created with the default constructor on first use. Double-checked: an unlocked test,
// then test and create under the per-type lock; safe from any thread.
template <class T>
class Singleton {
public:
    static T& Instance() {
        T* p = instance_.load(std::memory_order_acquire);
        if (!p) {
            std::lock_guard lock(mutex_);
            p = instance_.load(std::memory_order_relaxed);
            if (!p) {
                p = new T();
                instance_.store(p, std::memory_order_release);
            }
        }
        return *p;
    }
    static bool HasInstance() { return instance_.load(std::memory_order_acquire) != nullptr; }
    // Tests start from a fresh instance.
    static void DestroyInstance() {
        std::lock_guard lock(mutex_);
        delete instance_.exchange(nullptr);
    }

protected:
    Singleton() = default;

private:
    static inline std::atomic<T*> instance_{nullptr};
    static inline std::mutex mutex_;
};

// The content system's variant: the lock is taken on every access.
template <class T>
class ContentSingleton {
public:
    static T& instance() {
        std::lock_guard lock(mutex_);
        if (!instance_) instance_.reset(new T());
        return *instance_;
    }
    static void destroyInstance() {
        std::lock_guard lock(mutex_);
        instance_.reset();
    }

protected:
    ContentSingleton() = default;

private:
    static inline std::unique_ptr<T> instance_;
    static inline std::mutex mutex_;
};

}  // namespace host
