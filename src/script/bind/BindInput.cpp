// InputData and the gesture lists that "si_down", "si_up", "si_holding" and "si_sliding"
// receive. A list reads like the engine's own lists: list.Count, list[i] (from 0; nil
// outside the list), list:get_Item(i) (an error outside), #list, and list:ToTable() for a
// 1-based array of copies. Records are values: every read gives a copy.
#include <fmt/format.h>

#include <stdexcept>

#include "input/InputData.h"
#include "input/InputDataList.h"
#include "input/VectorText.h"
#include "script/bind/Bindings.h"
#include "script/bind/ValueTypes.h"
#include "bridge/Binder.h"
#include "bridge/CFunctions.h"
#include "bridge/Registry.h"

namespace bridge {
template <>
struct BindAsValue<input::InputData> : std::true_type {};
}  // namespace bridge

namespace script {
namespace {

using glm::vec3;
using input::InputData;
using input::InputDataList;
using input::vectorText;

void bindInputData(bridge::ModuleBinder& root) {
    root.klass<InputData>("InputData")
        .constructors([] { return InputData(); }, "id, pos", [](int32_t id, vec3 pos) { return InputData(id, pos); },
                      "id, pos, start", [](int32_t id, vec3 pos, vec3 start) { return InputData(id, pos, start); },
                      "id, pos, start, stay",
                      [](int32_t id, vec3 pos, vec3 start, bool stay) { return InputData(id, pos, start, stay); })
        .field("Id", &InputData::Id)
        .field("Start", &InputData::Start)
        .field("Current", &InputData::Current)
        .field("Frame", &InputData::Frame)
        .field("Stay", &InputData::Stay)
        .field("Time", &InputData::Time)
        .toString([](InputData& d) {
            return fmt::format("InputData(Id={}, Start={}, Current={}, Frame={}, Stay={}, Time={})", d.Id,
                               vectorText(d.Start), vectorText(d.Current), d.Frame, d.Stay, d.Time);
        });
}

// list[i] for numbers; every other key goes to the class's own lookup.
int indexWithItems(lua_State* L) {
    if (lua_type(L, 2) == LUA_TNUMBER) {
        auto* list = bridge::toObject<InputDataList>(L, 1);
        lua_Number n = lua_tonumber(L, 2);
        if (!list || !(n >= 0) || n >= static_cast<lua_Number>(list->size()) || n != static_cast<lua_Number>(static_cast<size_t>(n))) {
            lua_pushnil(L);
            return 1;
        }
        return bridge::catchHostErrors(L, [&] {  // the copy handed to Lua is allocated
            bridge::push(L, (*list)[static_cast<size_t>(n)]);
            return 1;
        });
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

void bindInputDataList(bridge::ModuleBinder& root) {
    auto count = [](InputDataList& list) { return static_cast<int32_t>(list.size()); };
    root.klass<InputDataList>("InputDataList")
        .property("Count", count)
        .method("get_Item",
                "index", [](InputDataList& list, int32_t index) {
                    if (index < 0 || static_cast<size_t>(index) >= list.size())
                        throw std::out_of_range(fmt::format("InputDataList.get_Item: index {} is outside 0..{}", index,
                                                            static_cast<int64_t>(list.size()) - 1));
                    return list[static_cast<size_t>(index)];
                })
        .method("ToTable", [](InputDataList& list) { return list.items(); })
        // Lua 5.1 passes a second operand to __len.
        .metamethod("__len", count, [count](InputDataList& list, bridge::LuaValue) { return count(list); })
        .toString([](InputDataList& list) { return fmt::format("InputDataList(Count={})", list.size()); });

    lua_State* L = root.state();
    bridge::registry::pushMetatable(L, &bridge::typeInfoOf<InputDataList>());
    lua_getfield(L, -1, "__index");
    lua_pushcclosure(L, indexWithItems, 1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

}  // namespace

void bindInput(lua_State* L) {
    bridge::ModuleBinder root(L);
    bindInputData(root);
    bindInputDataList(root);
}

}  // namespace script
