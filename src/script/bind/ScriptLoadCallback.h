#pragma once
// The scripts' completion of one load through AssetProxy: func(handle, data), or
// func(table, handle, data) with a table; nothing once func counts as nil (its VM gone).
// Lua errors reach the loader, which logs them.
//
// One is made for every load, so its storage is reused: std::function keeps a functor of
// this size behind a new-expression, which takes the class's own operator new, and the
// blocks of finished callbacks wait on a free list, last in first out, as the loader's
// tasks do. Main thread only, like the loader.
#include <cstddef>
#include <memory>

#include "bridge/LuaRef.h"
#include "bridge/LuaValue.h"
#include "resource/handle/AutoRes.h"

namespace script {

class ScriptLoadCallback final {
public:
    ScriptLoadCallback(bridge::LuaFunction&& func, bridge::LuaTable&& table, bridge::LuaValue&& data)
        : func_(std::move(func)), table_(std::move(table)), data_(std::move(data)) {}

    void operator()(const std::shared_ptr<resource::AutoRes>& handle) const;

    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

private:
    bridge::LuaFunction func_;
    bridge::LuaTable table_;
    bridge::LuaValue data_;
};

}  // namespace script
