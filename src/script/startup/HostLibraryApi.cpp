/*
 * Fills the bridge's API registry with hand-written signatures for functions that are registered
 * with Lua elsewhere. describeHostLibraries fetches the one registry and passes it through a
 * helper for each group; every helper only adds entries and touches no Lua state. The signatures
 * are plain strings that the compiler cannot compare with the functions, so a change to a
 * function's arguments or results has to be repeated here by hand.
 */
#include "script/startup/HostLibraryApi.h"

#include "bridge/ApiRegistry.h"

#include <string>
#include <utility>

namespace script {
namespace {

using bridge::ApiEntry;
using bridge::ApiMember;

// The three toblob forms mirror the argument counts that saveToBlob accepts. In the last one the
// second argument is called unused because with three arguments only the table and the key to skip
// are looked at. loadblob takes either a host object or a Lua string.
void describeTableBlobs(bridge::ApiRegistry& api) {
    const auto module = ApiEntry::Kind::Module;
    const auto function = ApiMember::Kind::StaticMethod;
    api.describe("table", module, function, "toblob", "(t: table): TBinaryData");
    api.describe("table", module, function, "toblob", "(t: table, newBuffer: boolean): TBinaryData");
    api.describe("table", module, function, "toblob", "(t: table, unused: any, skipKey: string): TBinaryData");
    api.describe("table", module, function, "loadblob", "(blob: TBinaryData|string): table");
    api.describe("table", module, function, "create", "(arraySize: integer, hashSize: integer): table");
}

// Each returns nil and a message on wrong arguments.
void describeBitOp32(bridge::ApiRegistry& api) {
    const auto library = ApiEntry::Kind::StaticClass;
    const auto function = ApiMember::Kind::StaticMethod;
    // The eight two-operand functions share one signature, so a single loop describes them. Not
    // stands apart because it takes one operand. Both results are optional: a good call gives the
    // integer, a bad one nil and the message.
    for (const char* name : {"And", "Or", "Xor", "LShift", "RShift", "Set", "Get", "Clear"})
        api.describe("BitOp32", library, function, name, "(a: integer, b: integer): integer?, string?");
    api.describe("BitOp32", library, function, "Not", "(a: integer): integer?, string?");
}

void describeUtilities(bridge::ApiRegistry& api) {
    const auto library = ApiEntry::Kind::StaticClass;
    const auto function = ApiMember::Kind::StaticMethod;
    // These two are plain globals, so they are listed under Lua's own name for the global table,
    // "_G", and as a module like "table" above.
    api.describe("_G", ApiEntry::Kind::Module, function, "CI_GetZoneID", "(): integer");
    api.describe("_G", ApiEntry::Kind::Module, function, "IS_EDITOR_PLAYING", "(): boolean");
    api.describe("UtilProxy", library, function, "IsValideObject", "(value: any): boolean");
    // Described as an integer, unlike IsValideObject, and so is IsType below. Lua treats every
    // number as true in a condition, 0 included, so a script has to compare the result instead of
    // testing it directly.
    api.describe("UtilProxy", library, function, "IsValideUObject", "(value: any): integer");
    api.describe("UtilProxy", library, function, "GetType", "(value: any): string");
    api.describe("UtilProxy", library, function, "IsType", "(value: any, className: string): integer");
    api.describe("UtilProxy", library, function, "GetTime", "(): number");
    api.describe("UtilProxy", library, function, "GetLuaGCSize", "(): number");
    // Each form accepts the end value either as a vector or as a number, hence two entries under
    // one name.
    for (const char* form : {"(target: Engine.Transform, endValue: Engine.Vector3, duration: number): Engine.Tween",
                             "(target: Engine.Transform, endValue: number, duration: number): Engine.Tween"})
        api.describe("TweenHelp", library, function, "DOScale", form);
    // The same two forms as a method of Transform: the target is the object before the colon, so
    // it drops out of the parameter list.
    for (const char* form : {"(endValue: Engine.Vector3, duration: number): Engine.Tween",
                             "(endValue: number, duration: number): Engine.Tween"})
        api.describe("Engine.Transform", ApiEntry::Kind::Class, ApiMember::Kind::Method, "DOScale", form);
}

// The callbacks the host makes into the table the scripts hand over with LuaPeer.SetLuaPeer;
// each is optional.
void describeGameTable(bridge::ApiRegistry& api) {
    const auto table = ApiEntry::Kind::Interface;
    const auto callback = ApiMember::Kind::Callback;
    api.describe("GameTable", table, callback, "update", "()");
    api.describe("GameTable", table, callback, "fixedUpdate", "()");
    api.describe("GameTable", table, callback, "lateUpdate", "()");
    api.describe("GameTable", table, callback, "app_pause", "(paused: boolean)");
    api.describe("GameTable", table, callback, "shutDown", "()");
    // The four gesture callbacks receive the same list type, so only the name varies.
    for (const char* gesture : {"si_down", "si_up", "si_holding", "si_sliding"})
        api.describe("GameTable", table, callback, gesture, "(gestures: InputDataList)");
    // The question mark marks a result that may be nil, so the callback can answer that it has no
    // object for the gid.
    api.describe("GameTable", table, callback, "get_obj", "(gid: integer): Engine.GameObject?");
    api.describe("GameTable", table, callback, "set_bind_obj", "(key: string, obj: Engine.Object, tb: table)");
    api.describe("GameTable", table, callback, "OnABTest", "(key: string, value: integer)");
}

// The functions VelaSdkInterface calls in the table given to SetLuaTab (the game table, when
// it came through LuaPeer.SetLuaPeer), plain calls without the table; each is optional.
void describeServiceCallbacks(bridge::ApiRegistry& api) {
    // Plain calls: described as fields holding functions, so that no `self` is added.
    const auto table = ApiEntry::Kind::Interface;
    // This kind is what sets these entries apart from the game table's, which use Callback.
    // Changing it would alter how the listing presents the call.
    const auto field = ApiMember::Kind::Property;
    const char* name = "VelaSdkCallbacks";
    const std::pair<const char*, const char*> callbacks[] = {
        {"OnLoginSuccess", "(plat: PLAT, account: string, nickName: string)"},
        {"PlayAdBegin", "(adType: AdvType, placement: string, network: string)"},
        {"PlayAdBack", "(adType: AdvType, result: boolean, placement: string, network: string)"},
        {"OnRequestAd", "(adType: AdvType, placement: string, network: string)"},
        {"LoadAdSuccess", "(adType: AdvType, placement: string, network: string)"},
        {"LoadBannerAdSuccess", "(placement: string, network: string, height: number)"},
        {"OnAdClicked", "(adType: AdvType, placement: string, network: string)"},
        {"OnAdError", "(adType: AdvType, placement: string, network: string, code: string, message: string)"},
        {"GA_call_lua", "(context: any)"},
    };
    // The parameter list is wrapped into the type of an optional function: "(context: any)"
    // becomes "(): (fun(context: any))?". The inner parentheses make the question mark apply to
    // the whole function and not to its result.
    for (const auto& [callback, params] : callbacks)
        api.describe(name, table, field, callback, std::string("(): (fun") + params + ")?");
}

}  // namespace

// Add a new group by writing its helper and calling it here; a helper that is not called leaves
// its functions out of the registry.
void describeHostLibraries() {
    auto& api = bridge::ApiRegistry::instance();
    describeTableBlobs(api);
    describeBitOp32(api);
    describeUtilities(api);
    describeGameTable(api);
    describeServiceCallbacks(api);
}

}  // namespace script
