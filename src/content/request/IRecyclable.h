#pragma once
#include <cstdint>

// Something the recycle bin disposes of once nobody holds it and no request is in progress.
// The bin asks canRecycle(), begins with recycleAsync(), waits while recycling() and
// finishes with endRecycle().
namespace content {

class IRecyclable {
public:
    virtual ~IRecyclable() = default;

    // Disposes of the object for good (a request returns its resources and goes to its pool).
    virtual void endRecycle() = 0;
    virtual bool canRecycle() = 0;
    // Begins work that must end before disposal (a scene starts unloading).
    virtual void recycleAsync() = 0;
    // True while the work begun by recycleAsync() is still running.
    virtual bool recycling() = 0;

private:
    friend struct RecycleBinEntries;
    // How many places the bin holds it in: a withdrawal of something the bin does not
    // hold (every first load of a request) then costs no walk of the bin's lists.
    uint32_t binEntries_ = 0;
};

}  // namespace content
