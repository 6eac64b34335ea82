/*
 * Connects the LogEx logger to Lua in both directions. Script calls pass the level filter first,
 * and only then are their arguments turned into text and handed to LogEx. In the other direction
 * LuaLogHandler wraps a script's table as an ILogHandler, so log messages can end up in Lua
 * functions. bindLogEx registers the handler interface, the filter variables and the logging
 * functions.
 */
#include "script/bind/LogExBinding.h"

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "util/log/LogEx.h"

namespace script {
namespace {

using util::LogEx;

// A handler table from the scripts. Its failures are logged, never thrown: the content
// system logs through here from places that must not see a Lua error.
class LuaLogHandler final : public util::ILogHandler {
public:
    explicit LuaLogHandler(bridge::LuaTable table) : table_(std::move(table)) {}
    const bridge::LuaTable& table() const { return table_; }

    void Info(const std::string& m, uint32_t level) override { invoke("Info", {bridge::LuaValue(m), bridge::LuaValue(level)}); }
    void Warning(const std::string& m) override { invoke("Warning", {bridge::LuaValue(m)}); }
    void Error(const std::string& m) override { invoke("Error", {bridge::LuaValue(m)}); }
    void Exception(const std::string& m) override { invoke("Exception", {bridge::LuaValue(m)}); }

private:
    // Looks the function up by name on every message, so a script may replace a handler function
    // later. A missing one drops the message silently. The table goes in front of the arguments as
    // self, matching functions declared with a colon.
    void invoke(const char* name, std::vector<bridge::LuaValue> args) {
        engine::Log::guarded([&] {
            bridge::LuaFunction f = table_.getFunction(name);
            if (f.isNil()) return;
            args.insert(args.begin(), bridge::LuaValue(table_));
            f.invoke(args);
        }, "unknown exception in a LogEx handler");
    }
    bridge::LuaTable table_;
};

// Lua's own text form of the value at idx.
std::string luaText(lua_State* L, int idx) {
    // The pushes below would shift a relative index, so it is made absolute first: with three
    // values on the stack, -1 becomes 3.
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    // Going through the global function honours __tostring metamethods, and also any replacement a
    // script has installed under that name.
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, idx);
    lua_call(L, 1, 1);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    // The explicit length keeps embedded zero bytes. The copy has to be made before the pop,
    // because Lua may free the string once it is off the stack.
    std::string text = s ? std::string(s, n) : std::string();
    lua_pop(L, 1);
    return text;
}

// Gives an empty list when first lies beyond the last argument, as for a format string with no
// values. luaText leaves the stack height unchanged, so the loop bound stays valid.
std::vector<std::string> textsFrom(lua_State* L, int first) {
    std::vector<std::string> args;
    for (int i = first; i <= lua_gettop(L); ++i) args.push_back(luaText(L, i));
    return args;
}

// Clamps instead of wrapping: zero, negatives and NaN give 0, fractions are cut (2.7 gives 2), and
// anything from 4294967295 up gives UINT32_MAX. The negated comparison is what catches NaN.
uint32_t levelAt(lua_State* L, int idx) {
    lua_Number n = luaL_checknumber(L, idx);
    if (!(n > 0)) return 0;
    return n >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(n);
}

// Level 0 maps to 3, the threshold of a plain Info. The sum is 64-bit because UINT32_MAX + 3 would
// wrap to 2 in 32 bits and pass as a warning.
int64_t detailLevel(uint32_t level) { return int64_t{level} + 3; }

int info(lua_State* L) {
    // The filter is asked before the text is built, so a suppressed message costs no tostring call
    // and runs no __tostring code.
    if (LogEx::accepts(3)) LogEx::Info(luaText(L, 1));
    return 0;
}
int infoWithLevel(lua_State* L) {
    // Read before the filter and before any text exists, so a level that is not a number raises a
    // Lua error even when the message would be suppressed.
    uint32_t level = levelAt(L, 2);
    if (LogEx::accepts(detailLevel(level))) LogEx::InfoWithLevel(luaText(L, 1), level);
    return 0;
}
int warning(lua_State* L) {
    if (LogEx::accepts(2)) LogEx::Warning(luaText(L, 1));
    return 0;
}
int error(lua_State* L) {
    if (LogEx::accepts(1)) LogEx::Error(luaText(L, 1));
    return 0;
}
int exception(lua_State* L) {
    if (LogEx::accepts(0)) LogEx::Exception(luaText(L, 1));
    return 0;
}
int infoFormat(lua_State* L) {
    if (LogEx::accepts(3)) LogEx::Info(util::formatLog(luaText(L, 1), textsFrom(L, 2)));
    return 0;
}
int infoWithLevelFormat(lua_State* L) {
    // The level comes first in this form and last in InfoWithLevel, so the format is argument 2
    // and its values start at 3.
    uint32_t level = levelAt(L, 1);
    if (LogEx::accepts(detailLevel(level))) LogEx::InfoWithLevel(util::formatLog(luaText(L, 2), textsFrom(L, 3)), level);
    return 0;
}
int warningFormat(lua_State* L) {
    if (LogEx::accepts(2)) LogEx::Warning(util::formatLog(luaText(L, 1), textsFrom(L, 2)));
    return 0;
}
int errorFormat(lua_State* L) {
    if (LogEx::accepts(1)) LogEx::Error(util::formatLog(luaText(L, 1), textsFrom(L, 2)));
    return 0;
}

}  // namespace

void bindLogEx(bridge::ModuleBinder& root) {
    root.klass<util::ILogHandler>("ILogHandler")
        .method("Info", "message, level", [](util::ILogHandler& h, std::string m, uint32_t level) { h.Info(m, level); })
        .method("Warning", "message", [](util::ILogHandler& h, std::string m) { h.Warning(m); })
        .method("Error", "message", [](util::ILogHandler& h, std::string m) { h.Error(m); })
        .method("Exception", "message", [](util::ILogHandler& h, std::string m) { h.Exception(m); });
    root.staticClass("LogEx")
        .variable("LogLevel", [] { return LogEx::LogLevel(); }, [](int32_t level) { LogEx::LogLevel(level); })
        .variable("Enable", [] { return LogEx::Enable(); }, [](bool on) { LogEx::Enable(on); })
        // A handler set from Lua reads back as the same table; the host's as a host object.
        .variable(
            "LogHandler",
            []() -> bridge::LuaValue {
                const auto& handler = LogEx::LogHandler();
                // With no handler set the cast yields null as well, so that case takes the line
                // below.
                if (auto* lua = dynamic_cast<LuaLogHandler*>(handler.get())) return bridge::LuaValue(lua->table());
                return bridge::LuaValue(handler);
            },
            [](bridge::LuaValue value) {
                // Nil clears the handler, a table gets a new LuaLogHandler around it, and a host
                // object is used directly. The shared_ptr for a host object shares ownership with
                // the bridge's own reference, so the handler lives on after Lua drops its value.
                if (value.isNil()) LogEx::LogHandler(nullptr);
                else if (value.kind() == bridge::LuaValue::Kind::Table)
                    LogEx::LogHandler(std::make_shared<LuaLogHandler>(value.asTable()));
                else if (auto* host = value.as<util::ILogHandler>())
                    LogEx::LogHandler(std::shared_ptr<util::ILogHandler>(value.asObject().keep, host));
                else throw std::invalid_argument("LogEx.LogHandler: a handler table, a host handler or nil expected");
            })
        .rawFunction("Info", info, "(message: any)")
        .rawFunction("InfoWithLevel", infoWithLevel, "(message: any, level: integer)")
        .rawFunction("InfoFormat", infoFormat, "(format: string, ...: any)")
        .rawFunction("InfoWithLevelFormat", infoWithLevelFormat, "(level: integer, format: string, ...: any)")
        .rawFunction("Warning", warning, "(message: any)")
        .rawFunction("WarningFormat", warningFormat, "(format: string, ...: any)")
        .rawFunction("Error", error, "(message: any)")
        .rawFunction("ErrorFormat", errorFormat, "(format: string, ...: any)")
        .rawFunction("Exception", exception, "(message: any)");
}

}  // namespace script
