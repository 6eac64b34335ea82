/*
 * Calls a script function when its load finishes and recycles the memory of finished callbacks.
 * operator delete writes a link into the dead block and puts it at the head of the list; operator
 * new takes the head, or the global heap when the list is empty.
 */
#include "script/bind/ScriptLoadCallback.h"

#include <new>

#include "bridge/Bridge.h"

namespace script {
namespace {

struct FreeBlock {
    FreeBlock* next;
};

// Never given back: as many blocks as loads were ever in flight at once.
FreeBlock*& freeBlocks() {
    static FreeBlock* head = nullptr;
    return head;
}

}  // namespace

void ScriptLoadCallback::operator()(const std::shared_ptr<resource::AutoRes>& handle) const {
    if (func_.isNil()) return;
    if (!table_.isNil()) func_.call(table_, handle, data_);
    else func_.call(handle, data_);
}

void* ScriptLoadCallback::operator new(std::size_t size) {
    FreeBlock*& head = freeBlocks();
    // Both operators send other sizes to the global heap, so every listed block fits exactly one
    // callback.
    if (size != sizeof(ScriptLoadCallback) || !head) return ::operator new(size);
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void ScriptLoadCallback::operator delete(void* block, std::size_t size) noexcept {
    if (size != sizeof(ScriptLoadCallback)) {
        ::operator delete(block, size);
        return;
    }
    static_assert(sizeof(ScriptLoadCallback) >= sizeof(FreeBlock));
    auto* freed = ::new (block) FreeBlock{freeBlocks()};
    freeBlocks() = freed;
}

}  // namespace script
