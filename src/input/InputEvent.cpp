/*
 * Removal during a raise happens in two steps: remove and clear only mark entries dead, and the
 * outermost raise erases them when it ends, so indexes stay stable for nested raises.
 */
#include "input/InputEvent.h"

#include <algorithm>

namespace input {

int InputEvent::add(Handler handler) {
    int id = nextId_++;
    // Entries are held by pointer because a handler may add another while it runs: the vector can
    // then reallocate without moving the running handler.
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), true}));
    ++liveCount_;
    return id;
}

bool InputEvent::remove(int id) {
    for (auto& entry : entries_) {
        if (entry->id != id || !entry->live) continue;
        entry->live = false;
        --liveCount_;
        if (raising_) removedWhileRaising_ = true;
        else compact();
        return true;
    }
    return false;
}

void InputEvent::clear() {
    for (auto& entry : entries_) entry->live = false;
    liveCount_ = 0;
    if (raising_) removedWhileRaising_ = true;
    else entries_.clear();
}

void InputEvent::raise(InputDataList& list) {
    ++raising_;
    // The count is taken first: handlers added during the raise wait for the next one.
    const size_t count = entries_.size();
    try {
        // With three handlers, a fourth added by the first is not reached: count stays 3.
        for (size_t i = 0; i < count && i < entries_.size(); ++i) {
            std::shared_ptr<Entry> entry = entries_[i];  // kept alive even if removed meanwhile
            if (entry->live) entry->handler(list);
        }
    } catch (...) {
        --raising_;
        throw;
    }
    if (--raising_ == 0 && removedWhileRaising_) compact();
}

void InputEvent::compact() {
    std::erase_if(entries_, [](const auto& entry) { return !entry->live; });
    removedWhileRaising_ = false;
}

}  // namespace input
