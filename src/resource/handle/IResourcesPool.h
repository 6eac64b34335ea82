#pragma once
// A small last-in first-out pool of idle objects.
#include <cstddef>
#include <memory>
#include <vector>

namespace resource {

template <class T>
class IResourcesPool {
public:
    // The most recently pushed item, or none when the pool is empty. `isNew` has no effect.
    std::shared_ptr<T> GetT(bool isNew = false) {
        (void)isNew;
        if (items_.empty()) return nullptr;
        auto item = std::move(items_.back());
        items_.pop_back();
        return item;
    }
    void PushT(std::shared_ptr<T> item) { items_.push_back(std::move(item)); }
    size_t count() const { return items_.size(); }

private:
    std::vector<std::shared_ptr<T>> items_;
};

}  // namespace resource
