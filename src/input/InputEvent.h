#pragma once
// One gesture event of the recognizer: any number of handlers that take the event list.
// Raising allocates nothing (the recognizer raises up to seven of these every frame), so
// unlike engine::Event it works on the live handler list: handlers added while it runs
// are first called next time, handlers removed while it runs are not called again.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "input/InputDataList.h"

namespace input {

class InputEvent {
public:
    using Handler = std::function<void(InputDataList&)>;

    // Returns an id for remove().
    int add(Handler handler);
    // False when no handler has that id.
    bool remove(int id);
    void clear();
    bool empty() const { return liveCount_ == 0; }
    size_t size() const { return liveCount_; }

    void raise(InputDataList& list);

private:
    struct Entry {
        int id;
        Handler handler;
        bool live;
    };
    void compact();

    std::vector<std::shared_ptr<Entry>> entries_;
    size_t liveCount_ = 0;
    int nextId_ = 1;
    int raising_ = 0;
    bool removedWhileRaising_ = false;
};

}  // namespace input
