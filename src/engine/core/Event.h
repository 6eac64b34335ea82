#pragma once
// A notification with any number of subscribers, called in subscription order.
// Raising works on a snapshot, so handlers may subscribe or unsubscribe (themselves or
// others) while it runs; a handler removed during a raise is not called afterwards.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{nextId_++, std::move(handler), true});
        entries_.push_back(entry);
        return entry->id;
    }

    // Returns false when no handler has that id.
    bool unsubscribe(int id) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
        if (it == entries_.end()) return false;
        (*it)->live = false;
        entries_.erase(it);
        return true;
    }

    void raise(Args... args) const {
        auto snapshot = entries_;
        for (const auto& entry : snapshot)
            if (entry->live) entry->handler(args...);
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }

private:
    struct Entry {
        int id;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

}  // namespace engine
