#pragma once
// One event list of the recognizer: the records of one kind for the current frame. The
// recognizer owns it and reuses it every frame (its storage is kept, so a frame in steady
// state allocates nothing); a subscriber that keeps records copies them. Shared, so the
// scripts can be handed the list itself.
#include <cstddef>
#include <memory>
#include <vector>

#include "input/InputData.h"

namespace input {

class InputDataList : public std::enable_shared_from_this<InputDataList> {
public:
    static std::shared_ptr<InputDataList> create(size_t capacity = 16) {
        auto list = std::shared_ptr<InputDataList>(new InputDataList());
        list->items_.reserve(capacity);
        return list;
    }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const InputData& operator[](size_t index) const { return items_[index]; }
    InputData& operator[](size_t index) { return items_[index]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    void add(const InputData& record) { items_.push_back(record); }
    void clear() { items_.clear(); }
    std::vector<InputData>& items() { return items_; }
    const std::vector<InputData>& items() const { return items_; }

private:
    InputDataList() = default;
    std::vector<InputData> items_;
};

}  // namespace input
