#pragma once
// A base for classes whose instances idle in an ObjectPool: the instance carries the mark
// that it is idle there, so that returning it and taking it back cost no lookup in a set
// of members (a hash and a node per return, for every request of a busy frame).
namespace content {

template <class T>
class ObjectPool;

class PoolMember {
private:
    template <class T>
    friend class ObjectPool;
    bool pooled_ = false;
};

}  // namespace content
