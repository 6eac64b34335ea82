// VelaSdkInterface, ABTestProxy and the enumerations of the platform services. The scripts'
// callback table becomes a platform::ScriptPeer; their game table reaches ABTestProxy as
// one whose calls go through GameScene (the table first, as every game-table call).
#include "bridge/Binder.h"
#include "host/game/GameScene.h"
#include "host/game/LuaPeer.h"
#include "platform/facade/VelaSdkInterface.h"
#include "platform/services/ABTestProxy.h"
#include "script/bind/Bindings.h"

namespace script {
namespace {

using bridge::LuaFunction;
using bridge::LuaTable;
using bridge::LuaValue;
using platform::AdvType;
using platform::VelaSdkInterface;

// Turns one service argument into a script value by letting std::visit pick the overload for the
// alternative it holds. A new alternative in ServiceArg needs its own overload in Visitor. Both
// peers below pass every argument through here, so a change affects calls to the callback table
// and to the game table alike.
LuaValue toLua(const platform::ServiceArg& arg) {
    struct Visitor {
        LuaValue operator()(std::monostate) const { return {}; }
        LuaValue operator()(bool b) const { return b; }
        LuaValue operator()(double d) const { return d; }
        LuaValue operator()(const std::string& s) const { return s; }
        // The holder carries its pointer without a type, so the cast is valid only while the
        // pointer really refers to a LuaValue. GA_call_lua below stores exactly that; anything
        // else that fills an OpaqueValue has to do the same. The script gets a copy of the value,
        // or an empty LuaValue when the holder has no pointer.
        LuaValue operator()(const platform::OpaqueValue& o) const {
            return o.value ? *static_cast<const LuaValue*>(o.value.get()) : LuaValue();
        }
    };
    return std::visit(Visitor{}, arg);
}

// The table handed to SetLuaTab. A field that is no function counts as missing (logged).
class CallbackTable final : public platform::ScriptPeer {
public:
    // Keeps the table rather than its functions: fields are looked up when the platform asks for
    // them, so a function that the script adds after SetLuaTab is still found by a later lookup.
    explicit CallbackTable(LuaTable table) : table_(std::move(table)) {}
    // Answers with an empty callback when the name is missing, so the caller can tell "no handler"
    // from a handler. GameTableCalls below cannot make this distinction.
    platform::ScriptCallback function(const std::string& name) const override {
        LuaFunction f;
        try {
            // The lookup may throw, for instance on a field of the wrong kind. The exception ends
            // here as a log line and an empty callback, so a mistake in the scripts' table does
            // not unwind through the platform code that asked for the function.
            f = table_.getFunction(name);
        } catch (const std::exception& error) {
            engine::Log::warning(std::string("VelaSdkInterface: ") + error.what());
            return {};
        }
        if (f.isNil()) return {};
        // Captures the function by value and not this, so the callback keeps working after the
        // CallbackTable that made it has been replaced or destroyed.
        return [f](const platform::ServiceArgs& args) {
            if (f.isNil()) return;  // its VM has gone
            std::vector<LuaValue> values;
            // Order and number of arguments are kept: three service arguments become three Lua
            // arguments, with no upper limit, unlike the game-table calls below.
            for (const auto& arg : args) values.push_back(toLua(arg));
            f.invoke(values);
        };
    }

private:
    LuaTable table_;
};

// The game table, called as the game loop calls it.
class GameTableCalls final : public platform::ScriptPeer {
public:
    // Returns a callback for any name without looking it up; whether the game table has such a
    // function only matters when GameScene makes the call. The name is captured by value because
    // the reference may no longer be valid by then.
    platform::ScriptCallback function(const std::string& name) const override {
        return [name](const platform::ServiceArgs& args) {
            // The scene is fetched on each call instead of being captured, so a callback held for
            // a long time does not depend on a stored reference to it.
            auto& scene = host::GameScene::Instance();
            std::vector<LuaValue> v;
            for (const auto& arg : args) v.push_back(toLua(arg));
            // Makes v[0] to v[3] valid whatever was passed. Two arguments give two values plus two
            // empty ones; with more than four, the rest is cut off here.
            v.resize(4);
            // Switches on args.size() and not on v.size(), which is 4 by now. Two arguments
            // therefore reach the script function as exactly two, without trailing empty values.
            // The default case covers four or more and passes the first four.
            switch (args.size()) {
                case 0: scene.CallLua(name); break;
                case 1: scene.CallLua(name, v[0]); break;
                case 2: scene.CallLua(name, v[0], v[1]); break;
                case 3: scene.CallLua(name, v[0], v[1], v[2]); break;
                default: scene.CallLua(name, v[0], v[1], v[2], v[3]); break;
            }
        };
    }
};

// A nil table becomes a null peer instead of a CallbackTable around nothing, so "no table" stays
// distinct from "a table without this function".
std::shared_ptr<platform::ScriptPeer> callbacksOf(const LuaTable& table) {
    if (table.isNil()) return nullptr;
    return std::make_shared<CallbackTable>(table);
}

// Banners as the scripts list them, in order: ad unit ids, or {id = ..., position = ...}.
std::vector<platform::AdvSdk::BannerUnit> bannerUnits(const std::vector<LuaValue>& banners) {
    // Entries that cannot be used are skipped, not replaced by placeholders, so later units move
    // up. For example {"a", 5, "b"} gives two units, with "b" at index 1 although it was third in
    // the script's list.
    std::vector<platform::AdvSdk::BannerUnit> units;
    for (const auto& value : banners) {
        if (value.kind() == LuaValue::Kind::String) {
            // A bare string is the short form: the ad unit id alone, with no position of its own.
            units.emplace_back(value.asString(), platform::AdvBannerPosition::None);
            continue;
        }
        if (value.kind() != LuaValue::Kind::Table) continue;
        const LuaTable& unit = value.asTable();
        LuaValue id = unit.get("id");
        LuaValue position = unit.get("position");
        // A table without a string id is dropped whole, even if its position is valid. A numeric
        // id is not converted to text.
        if (id.kind() != LuaValue::Kind::String) continue;
        // A missing or non-numeric position counts as -1, and a fraction is cut off: 3.7 becomes
        // 3. The next line then lets only -1 to 8 through to the enum cast, so 9 or -5 also ends
        // up as -1.
        const int code = position.kind() == LuaValue::Kind::Number ? static_cast<int>(position.asNumber()) : -1;
        units.emplace_back(id.asString(), static_cast<platform::AdvBannerPosition>(code >= -1 && code <= 8 ? code : -1));
    }
    return units;
}

// A table of names to numbers, texts or booleans; other values are left out.
platform::Fields fieldsOf(const LuaTable& table) {
    platform::Fields fields;
    table.forEachPair([&](const LuaValue& key, const LuaValue& value) {
        // Only string keys can name a field. The array part of a table has numeric keys and is
        // passed over: {10, level = 2} yields the single field level = 2.
        if (key.kind() != LuaValue::Kind::String) return;
        switch (value.kind()) {
            case LuaValue::Kind::Number: fields[key.asString()] = value.asNumber(); break;
            case LuaValue::Kind::String: fields[key.asString()] = value.asString(); break;
            case LuaValue::Kind::Boolean: fields[key.asString()] = value.asBool(); break;
            default: break;
        }
    });
    return fields;
}

// Narrows the number but keeps "no value" apart from zero: 0.0 comes out as a present 0.0f, an
// absent value stays absent.
std::optional<float> floatOf(std::optional<double> value) {
    return value ? std::optional<float>(static_cast<float>(*value)) : std::nullopt;
}
// Nil and an empty table differ: nil gives no fields at all, while {} gives a present but empty
// set.
std::optional<platform::Fields> fieldsOrNone(const LuaTable& table) {
    return table.isNil() ? std::nullopt : std::optional<platform::Fields>(fieldsOf(table));
}

void bindEnums(bridge::ModuleBinder& root) {
    root.enumeration<platform::PLAT>("PLAT")
        .value("Vela", platform::PLAT::Vela)
        .value("GOOGLE", platform::PLAT::GOOGLE)
        .value("IOS", platform::PLAT::IOS);
    root.enumeration<AdvType>("AdvType")
        .value("Banner", AdvType::Banner)
        .value("Video", AdvType::Video)
        .value("Inter", AdvType::Inter);
    using P = platform::AdvBannerPosition;
    root.enumeration<P>("AdvBannerPosition")
        .value("None", P::None).value("TopLeft", P::TopLeft).value("TopCenter", P::TopCenter)
        .value("TopRight", P::TopRight).value("Centered", P::Centered).value("CenterLeft", P::CenterLeft)
        .value("CenterRight", P::CenterRight).value("BottomLeft", P::BottomLeft)
        .value("BottomCenter", P::BottomCenter).value("BottomRight", P::BottomRight);
}

// Empty tag types. What scripts use on these two classes is static, so the handles carry no state;
// they exist to give the binder a distinct C++ type for each script class.
struct VelaSdkHandle {};
struct ABTestHandle {};

void bindFacadeStartUp(bridge::ClassBinder<VelaSdkHandle>& c) {
    c.staticMethod("SetLuaTab", "luaTable: table", [](LuaTable t) { VelaSdkInterface::SetLuaTab(callbacksOf(t)); })
        .staticMethod("init", [] { VelaSdkInterface::init(); })
        .staticMethod(
            "login", "", [] { VelaSdkInterface::login(); }, "init: boolean", [](bool init) { VelaSdkInterface::login(init); },
            "loginSuccAction: function, loadSuccAction: fun(data: string?)",
            [](std::function<void()> onLogin, std::function<void(std::optional<std::string>)> onLoad) {
                // The script's load handler is wrapped, so login receives a callable second
                // argument even when the script passed nil for it. The login handler is handed
                // over as it came.
                VelaSdkInterface::login(std::move(onLogin), [onLoad](const std::optional<std::string>& data) {
                    // The nil test has to happen here because the wrapper itself is never empty.
                    // An error raised by the handler is caught and logged under this message
                    // instead of reaching the facade.
                    if (onLoad) engine::Log::guarded([&] { onLoad(data); }, "loadSuccAction failed");
                });
            })
        .staticMethod("SaveGame", "data: string", [](std::string data) { VelaSdkInterface::SaveGame(data); })
        .staticMethod("Update", [] { VelaSdkInterface::Update(); })
        .staticMethod("Log", "str: string", [](std::string s) { VelaSdkInterface::Log(s); })
        .staticProperty("onLog", [] { return VelaSdkInterface::onLog(); }, [](bool on) { VelaSdkInterface::onLog() = on; })
        .staticMethod("OnLoginSuccess", "plat: PLAT, platAccount: string, nickName: string",
                      [](platform::PLAT plat, std::string account, std::string nick) {
                          return VelaSdkInterface::OnLoginSuccess(plat, account, nick);
                      });
}

void bindFacadeAds(bridge::ClassBinder<VelaSdkHandle>& c) {
    c.staticMethod("initAdv", "banners: table, videos: string[], inters: string[]",
                   [](std::vector<LuaValue> banners, std::vector<std::string> videos, std::vector<std::string> inters) {
                       // Banners arrive as raw script values because one list may mix strings and
                       // tables; bannerUnits sorts them out. Videos and interstitials are plain
                       // string lists and pass unchanged.
                       VelaSdkInterface::initAdv(bannerUnits(banners), videos, inters);
                   })
        .staticMethod("SetAdvEnable", "setBanner, setVideo, setInter",
                      [](bool b, bool v, bool i) { VelaSdkInterface::SetAdvEnable(b, v, i); })
        .staticMethod("PlayVideo", "adtype: AdvType, adPlacement: string, banneridx: integer, width: number",
                      [](AdvType t, std::string placement, int index, double width) {
                          VelaSdkInterface::PlayVideo(t, placement, index, static_cast<float>(width));
                      })
        .staticMethod("HideAdv", "adtype: AdvType, banneridx: integer",
                      [](AdvType t, int index) { VelaSdkInterface::HideAdv(t, index); })
        .staticMethod("LoadVideo", "adtype: AdvType", [](AdvType t) { VelaSdkInterface::LoadVideo(t); })
        .staticMethod("GetVideoCanPlay", "adtype: AdvType", [](AdvType t) { return VelaSdkInterface::GetVideoCanPlay(t); })
        .staticMethod("SetAdCD", [] { VelaSdkInterface::SetAdCD(); });
}

void bindFacadeAnalytics(bridge::ClassBinder<VelaSdkHandle>& c) {
    // Five script forms end in one facade call. With two arguments, the type of the second
    // decides: ("x", 3) sends value 3.0f and no fields, ("x", {level = 2}) sends no value and one
    // field. The longer forms accept nil in either place. Only the last form can set the merge
    // flag; the others pass false.
    c.staticMethod(
         "GA_Design", "eventName: string", [](std::string name) { VelaSdkInterface::GA_Design(name, std::nullopt, std::nullopt, false); },
         "eventName: string, eventValue: number",
         [](std::string name, double value) { VelaSdkInterface::GA_Design(name, static_cast<float>(value), std::nullopt, false); },
         "eventName: string, customFields: table",
         [](std::string name, LuaTable fields) { VelaSdkInterface::GA_Design(name, std::nullopt, fieldsOrNone(fields), false); },
         "eventName: string, eventValue: number?, customFields: table?",
         [](std::string name, std::optional<double> value, LuaTable fields) {
             VelaSdkInterface::GA_Design(name, floatOf(value), fieldsOrNone(fields), false);
         },
         "eventName: string, eventValue: number?, customFields: table?, mergeFields: boolean",
         [](std::string name, std::optional<double> value, LuaTable fields, bool merge) {
             VelaSdkInterface::GA_Design(name, floatOf(value), fieldsOrNone(fields), merge);
         })
        .staticMethod("GA_Resource", "flowType: integer, currency: string, amount: number, itemType: string, itemId: string",
                      [](int32_t flow, std::string currency, double amount, std::string type, std::string id) {
                          // The amount is narrowed to float here, whereas GA_Buy passes its value
                          // on as a double.
                          VelaSdkInterface::GA_Resource(flow, currency, static_cast<float>(amount), type, id);
                      })
        .staticMethod("GA_Buy",
                      "value: number, itemType: string, itemId: string, cartType: string, receipt: string, signature: string",
                      [](double value, std::string type, std::string id, std::string cart, std::string receipt,
                         std::string signature) { VelaSdkInterface::GA_Buy(value, type, id, cart, receipt, signature); })
        .staticMethod("GA_Error", "severity: integer, message: string",
                      [](int32_t severity, std::string message) { VelaSdkInterface::GA_Error(severity, message); })
        .staticMethod("GA_call_lua", "button: any", [](LuaValue button) {
            // Wraps the script value in a typeless holder, so the platform layer can carry it
            // around without knowing LuaValue. toLua unwraps it on the way back to a script, which
            // is why the stored type must stay const LuaValue.
            VelaSdkInterface::GA_call_lua({std::make_shared<const LuaValue>(std::move(button))});
        });
}

void bindFacadeServices(bridge::ClassBinder<VelaSdkHandle>& c) {
    // These entries hand the facade's result back to the script, so each lambda needs its return;
    // without it the script would receive nothing.
    c.staticMethod("RemoteConfigGetValue", "key: string",
                   [](std::string key) { return VelaSdkInterface::RemoteConfigGetValue(key); })
        .staticMethod("liuHai", [] { return VelaSdkInterface::liuHai(); })
        .staticMethod("getScreenRealHeight", [] { return VelaSdkInterface::getScreenRealHeight(); })
        .staticMethod("AesEncryptor_Base64", "encryptStr: string, key: string, iv: string",
                      [](std::string text, std::string key, std::string iv) {
                          return VelaSdkInterface::AesEncryptor_Base64(text, key, iv);
                      })
        .staticMethod("AesDecryptor_Base64", "decryptStr: string, key: string, iv: string",
                      [](std::string text, std::string key, std::string iv) {
                          return VelaSdkInterface::AesDecryptor_Base64(text, key, iv);
                      });
}

}  // namespace

// Only registers names; no platform service is called until a script uses them. The enumerations
// come first, ahead of the functions whose parameters use them. One facade binder then goes by
// reference through the four groups, so all their entries land in the same script class.
void bindPlatform(lua_State* L) {
    bridge::ModuleBinder root(L);
    bindEnums(root);
    auto facade = root.klass<VelaSdkHandle>("VelaSdkInterface");
    facade.constructor<>();
    bindFacadeStartUp(facade);
    bindFacadeAds(facade);
    bindFacadeAnalytics(facade);
    bindFacadeServices(facade);
    // The enable property writes through the reference that ABTestProxy::enable() returns, so a
    // script assignment changes the proxy's own flag.
    root.klass<ABTestHandle>("ABTestProxy")
        .constructor<>()
        .staticMethod("init", [] { platform::ABTestProxy::init(); })
        .staticMethod("MyOnRemoteConfigsUpdateFunction", [] { platform::ABTestProxy::MyOnRemoteConfigsUpdateFunction(); })
        .staticMethod("SetABTestValue", "key: string, value: integer, save: boolean",
                      [](std::string key, int32_t value, bool save) { platform::ABTestProxy::SetABTestValue(key, value, save); })
        .staticProperty("enable", [] { return platform::ABTestProxy::enable(); },
                        [](bool on) { platform::ABTestProxy::enable() = on; });
}

void connectPlatformServices() {
    static bool connected = false;
    // Lets the listener be added once per process. A second one would wire the services and run
    // ABTestProxy::init() twice for the same game table. The flag is a plain bool, so calls must
    // not overlap.
    if (connected) return;
    connected = true;
    // The game table is also the facade's callback table, then the A/B group is reported.
    host::LuaPeer::addListener([](const LuaTable& table) {
        // Tested each time a table is announced and not once at registration, so the answer is the
        // one that holds at that moment.
        if (!VelaSdkInterface::available()) return;  // a host without platform services
        // The order matters: init() runs last, when both the callback table and the game table are
        // in place for what it reports. A nil table gives SetLuaTab a null peer, while ABTestProxy
        // still gets a GameTableCalls, which holds no table itself.
        VelaSdkInterface::SetLuaTab(callbacksOf(table));
        platform::ABTestProxy::setGameTable(std::make_shared<GameTableCalls>());
        platform::ABTestProxy::init();
    });
}

}  // namespace script
