/*
 * Binds a small class tree, an enum and a static class into a Lua state and drives them with short
 * scripts, checking both the results and the exact error texts. The fixture clears the registry,
 * binds everything and then starts the VM; scripts go through its run and error helpers, while
 * some tests push objects from the host side through the raw state. Other tests read the registry
 * that the same binding pass fills. The last two do without the fixture: one expects bad
 * descriptions to be refused, the other parses signature texts. The host variables behind Counter
 * are globals and outlive a single VM.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/Bridge.h"

using namespace bridge;

namespace {

// A small engine-like hierarchy.
struct Thing : engine::Object {
    // The default name is what Game.Thing.New() without arguments ends up with, which tells the
    // two constructors apart.
    explicit Thing(std::string name = "thing") : engine::Object(std::move(name)) {}
    const char* typeName() const override { return "Thing"; }
    int size = 1;
    // Returns the new size: a fresh thing of size 1 grown by 2 gives 3.
    int grow(int by) { return size += by; }
    // Marks the object as destroyed while its C++ memory stays alive through the shared pointers,
    // so scripts can be left holding a dead object.
    void kill() { markDestroyed(); }
};

// Adds three overloads of one name to Thing; the prefix of the returned text tells which of them
// ran.
struct Crate : Thing {
    using Thing::Thing;
    const char* typeName() const override { return "Crate"; }
    std::string label(int n) const { return "int:" + std::to_string(n); }
    std::string label(const std::string& s) const { return "str:" + s; }
    std::string label(int n, const std::string& s) const { return "both:" + std::to_string(n) + s; }
};

// Angry is 2 and not 1, so a binding that numbered the values by position would be noticed.
enum class Mood { Calm = 0, Angry = 2 };

int counter = 0;
LuaValue kept;  // what Counter.Keep was last given

// Bases are bound before the classes that name them. Where a callable takes parameters, their
// names stand in front of it, without the receiver: Grow lists just "by".
void bindAll(lua_State* L) {
    ModuleBinder root(L);
    auto game = root.module("Game");
    game.klass<engine::Object>("Object")
        .property("name", [](engine::Object& o) { return o.name(); },
                  [](engine::Object& o, std::string n) { o.setName(std::move(n)); })
        .property("id", [](engine::Object& o) { return o.instanceId(); });
    game.klass<Thing, engine::Object>("Thing")
        .constructor<>()
        .constructor<std::string>("name")
        .field("size", &Thing::size)
        .method("Grow", "by", &Thing::grow)
        .method("Kill", &Thing::kill)
        .method("Same", "other", [](Thing& a, Thing& b) { return &a == &b; })
        .method("Holds", "crate", [](Thing&, Crate* crate) { return crate != nullptr; })  // bound further down
        .method("Fail", [](Thing&) -> int { throw std::runtime_error("host says no"); });
    // Each names text belongs to the callable after it. The casts pick one C++ overload each, and
    // their order here is the order in which a call tries them.
    game.klass<Crate, Thing>("Crate")
        .constructor<std::string>("name")
        .method("Label", "n", static_cast<std::string (Crate::*)(int) const>(&Crate::label),
                "text", static_cast<std::string (Crate::*)(const std::string&) const>(&Crate::label),
                "n, text", static_cast<std::string (Crate::*)(int, const std::string&) const>(&Crate::label));
    game.enumeration<Mood>("Mood").value("Calm", Mood::Calm).value("Angry", Mood::Angry);
    // `fixed` is given a getter but no setter, which makes it read-only for scripts.
    root.staticClass("Counter")
        .variable("value", [] { return counter; }, [](int v) { counter = v; })
        .variable("fixed", [] { return 7; })
        .function("Twice", "v", [](int v) { return v * 2; })
        .function("Keep", "v", [](LuaValue v) { kept = std::move(v); })
        .function("Give", [] { return kept; });
}

struct Binding : ::testing::Test {
    LuaState vm;
    void SetUp() override {
        // The registry is one instance for the whole process, so entries left by an earlier test
        // are cleared before binding.
        ApiRegistry::instance().clear();
        vm.bindAll({bindAll});
        vm.start();
    }
    // `kept` may refer to a table, function or thread inside `vm`, so it is let go here, while the
    // VM still exists.
    void TearDown() override { kept = {}; }
    void run(const std::string& code) { vm.doString(code, "=test"); }
    // Returns the message of the error the code raises, or an empty string if it runs through, so
    // a missing error fails the comparison with the expected text.
    std::string error(const std::string& code) {
        try {
            run(code);
        } catch (const LuaException& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(Binding, ClassesInheritMembersThroughTheirBases) {
    // The members come from three levels: name from Object, Grow and size from Thing, New from
    // Crate. The type test works upwards only: a crate is a thing, but a thing is no crate.
    run(R"(
        local c = Game.Crate.New("box")
        assert(c.name == "box")             -- property of Object
        assert(c:Grow(2) == 3)              -- method of Thing
        c.size = 10
        assert(c.size == 10)
        assert(bridge.isa(c, Game.Thing) and bridge.isa(c, Game.Object))
        assert(not bridge.isa(Game.Thing.New(), Game.Crate))
        assert(bridge.typename(c) == "Game.Crate")
    )");
}

TEST_F(Binding, OverloadsTakeTheFirstFitInDeclarationOrder) {
    run(R"(
        local c = Game.Crate.New("box")
        assert(c:Label(1) == "int:1")
        assert(c:Label("a") == "str:a")
        assert(c:Label(2, "b") == "both:2b")
        assert(Game.Thing.New().name == "thing" and Game.Thing.New("x").name == "x")
    )");
    // The script's position, the fixed text, then what was given and every accepted form.
    const std::string forms = "\n  accepted:\n    (self: Game.Crate, n: integer)\n    (self: Game.Crate, text: string)\n    (self: Game.Crate, n: integer, text: string)";
    // A boolean fits none of the three forms, so the message lists all of them, in the order they
    // were bound.
    EXPECT_EQ(error("Game.Crate.New('box'):Label(true)"),
              "test:1: invalid arguments to method: Game.Crate.Label\n  called with (Game.Crate, boolean)" + forms);
    // The call is on the second line, hence "test:2". Whole numbers are reported as integer and
    // others as number, and the trailing nil counts as an argument.
    EXPECT_EQ(error("local c = Game.Crate.New('box')\nc:Label(1, 2.5, nil)"),
              "test:2: invalid arguments to method: Game.Crate.Label\n  called with (Game.Crate, integer, number, nil)" + forms);
}

TEST_F(Binding, ABadSetterOrGetterNamesTheScriptLineThatUsedTheProperty) {
    // Properties are reached through metamethods: the position is the script's, not theirs.
    EXPECT_EQ(error("local t = Game.Thing.New()\nt.size = 'big'"),
              "test:2: invalid arguments to method: Game.Thing.set_size\n  called with (Game.Thing, string)\n"
              "  accepted:\n    (Game.Thing, integer)");
    EXPECT_EQ(error("local t = Game.Thing.New()\nt:Kill()\n\nlocal n = t.name"),
              "test:4: invalid arguments to method: Game.Object.get_name\n  called with (Game.Thing (destroyed))\n"
              "  accepted:\n    (Game.Object)");
}

TEST_F(Binding, HostErrorsBecomeLuaErrorsWithTheirMessage) {
    EXPECT_NE(error("Game.Thing.New():Fail()").find("host says no"), std::string::npos);
    // The same error can also be caught by the script, as a string it can search.
    run("local ok, e = pcall(function() Game.Thing.New():Fail() end) assert(not ok and e:find('host says no'))");
}

TEST_F(Binding, ReadOnlyPropertiesRefuseWrites) {
    // `id` was bound with a getter alone, so the assignment is refused.
    EXPECT_NE(error("Game.Thing.New().id = 3").find("cannot be set"), std::string::npos);
}

TEST_F(Binding, TheSameObjectIsTheSameUserdata) {
    auto thing = std::make_shared<Thing>("one");
    lua_State* L = vm.raw();
    pushObject(L, thing);
    lua_setglobal(L, "a");
    pushObject(L, thing);
    lua_setglobal(L, "b");
    // rawequal skips the __eq metamethod, so this holds only if both pushes gave the same
    // userdata.
    run("assert(rawequal(a, b))");
    // The comma expression first pushes the global and then yields -1, the index of the value just
    // pushed; the pop below takes it off again.
    EXPECT_EQ(toShared<Thing>(L, (lua_getglobal(L, "a"), -1)), thing);
    lua_pop(L, 1);
}

TEST_F(Binding, APushLeavesOneValueAndACollectedUserdataIsMadeAgain) {
    auto thing = std::make_shared<Thing>("one");
    lua_State* L = vm.raw();
    // The depth is noted so that every push can be checked to add exactly one value, whether the
    // userdata is new or comes from the cache.
    const int top = lua_gettop(L);
    pushObject(L, thing);  // new
    pushObject(L, thing);  // cached
    EXPECT_EQ(lua_gettop(L), top + 2);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, top);
    // Nothing in Lua refers to the userdata any more, so it is collected, while `thing` keeps the
    // C++ object alive. The new userdata therefore finds its old state: size 1 grown by 1 is 2.
    run("collectgarbage() collectgarbage()");
    pushObject(L, thing);  // its old userdata is gone: a new one that works
    lua_setglobal(L, "again");
    EXPECT_EQ(lua_gettop(L), top);
    run("assert(again.name == 'one' and again:Grow(1) == 2)");
}

TEST_F(Binding, EveryObjectArgumentOfACallIsCheckedForItsOwnMetatable) {
    // A valid first argument must not vouch for the second, and a subclass with its own metatable
    // must still pass. The foreign userdata comes from newproxy where Lua has it, otherwise from
    // io.stdout, and it is tried as argument and as receiver.
    run(R"(
        local t = Game.Thing.New('t')
        assert(t:Same(t))
        assert(not t:Same(Game.Thing.New('u')))
        assert(not t:Same(Game.Crate.New('c')))   -- a subclass: another metatable, still a box
        local foreign = newproxy and newproxy(true) or io.stdout
        local ok, e = pcall(t.Same, t, foreign)     -- a userdata that is no box, after a box
        assert(not ok and e:find('invalid arguments to method: Game.Thing.Same'))
        ok = pcall(t.Same, io.stdout, t)
        assert(not ok)
    )");
}

TEST_F(Binding, AnyValueArgumentsKeepTheirKindAndPinsAcrossCollections) {
    struct Case {
        const char* value;
        const char* check;
    };
    const Case cases[] = {
        {"nil", "v == nil"},
        {"true", "v == true"},
        {"3.5", "v == 3.5"},
        {"'text'", "v == 'text'"},
        {"{ n = 4 }", "v.n == 4"},
        {"function() return 9 end", "v() == 9"},
        {"Game.Thing.New('t')", "v.name == 't'"},
        {"coroutine.create(function() end)", "type(v) == 'thread'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The script keeps no reference of its own, so after two full collections only the host's
        // LuaValue can have kept the table, function or object alive.
        run(std::string("Counter.Keep(") + c.value + ") collectgarbage() collectgarbage()");
        // Read back in a separate chunk, so no local of the first one can have kept the value
        // alive.
        run(std::string("local v = Counter.Give() assert(") + c.check + ")");
    }
}

TEST_F(Binding, DestroyedEngineObjectsAreNilAndEqualEachOther) {
    // Two different objects become equal once both are destroyed. `keep` still holds the dead
    // userdata, which is used for the call at the end of the test.
    run(R"(
        local a, b = Game.Thing.New("a"), Game.Thing.New("b")
        assert(a ~= b)
        a:Kill() b:Kill()
        assert(a == b)               -- both destroyed: both null
        assert(bridge.isnull(a))
        keep = a
    )");
    auto dead = std::make_shared<Thing>("dead");
    dead->kill();
    pushObject(vm.raw(), dead);
    EXPECT_TRUE(lua_isnil(vm.raw(), -1));  // a destroyed object is pushed as nil
    lua_pop(vm.raw(), 1);
    // Calling a method on the dead object is an argument error at the script's line and not a run
    // of Grow; only the start of the message is compared.
    EXPECT_EQ(error("keep:Grow(1)").rfind("test:1: invalid arguments to method: Game.Thing.Grow\n", 0), 0u);
}

TEST_F(Binding, StaticClassesHaveFunctionsAndVariables) {
    // Set by the test itself, because the variable is global and another test may have changed it.
    counter = 1;
    run(R"(
        assert(Counter.value == 1)
        Counter.value = 5
        assert(Counter.fixed == 7)
        assert(Counter.Twice(4) == 8)
        assert(Game.Mood.Angry == 2)
    )");
    // The assignment in the script went through the setter to the C++ variable, from 1 to 5.
    EXPECT_EQ(counter, 5);
}

TEST_F(Binding, ReadOnlyStaticVariablesRefuseWritesAndOtherKeysExtendTheTable) {
    EXPECT_NE(error("Counter.fixed = 1").find("field or property fixed of Counter cannot be set"), std::string::npos);
    run("assert(Counter.fixed == 7)");
    // A name that is not bound is simply stored in the table, so scripts can add members of their
    // own.
    run("Counter.extra = 3 assert(Counter.extra == 3)");
    // A function added to Thing from Lua is found through Crate as well; the new crate has size 1,
    // hence 'thing 1'.
    run("function Game.Thing.Describe(self) return 'thing ' .. self.size end assert(Game.Crate.New('c'):Describe() == 'thing 1')");
}

// Finds a member by entry and name. If it is missing, the test is marked as failed and an empty
// member is returned, static so that the reference stays valid and the caller can go on.
const ApiMember& memberOf(const std::string& entry, const std::string& name) {
    const ApiEntry* owner = ApiRegistry::instance().find(entry);
    if (owner)
        for (const auto& m : owner->members)
            if (m.name == name) return m;
    ADD_FAILURE() << entry << "." << name << " is not in the registry";
    static const ApiMember none{};
    return none;
}

// The listing and the editor stubs read this: names from the bindings, the receiver as
// self, and the Lua name of a class even when it was bound after the member that takes it.
TEST_F(Binding, TheRegistryKnowsWhatIsBoundByName) {
    ASSERT_NE(ApiRegistry::instance().find("Game.Crate"), nullptr);
    EXPECT_EQ(ApiRegistry::instance().find("Game.Crate")->base, "Game.Thing");
    auto label = memberOf("Game.Crate", "Label").signatures();
    // The overloads share one member with three signatures, so the size is checked before they are
    // indexed.
    ASSERT_EQ(label.size(), 3u);
    EXPECT_EQ(label[0].params, (std::vector<Param>{{"self", "Game.Crate"}, {"n", "integer"}}));
    EXPECT_EQ(label[1].params, (std::vector<Param>{{"self", "Game.Crate"}, {"text", "string"}}));
    EXPECT_EQ(label[2].params, (std::vector<Param>{{"self", "Game.Crate"}, {"n", "integer"}, {"text", "string"}}));
    EXPECT_EQ(label[2].result, "string");
    auto holds = memberOf("Game.Thing", "Holds").signatures();
    ASSERT_EQ(holds.size(), 1u);
    // Position 0 is the receiver. Crate was bound after Holds, so its Lua name can only be right
    // if it is looked up when the signature is asked for.
    EXPECT_EQ(holds[0].params.at(1), (Param{"crate", "Game.Crate"}));
    auto twice = memberOf("Counter", "Twice").signatures();
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_EQ(twice[0].params, (std::vector<Param>{{"v", "integer"}}));
}

// Every test process starts VMs again and again into one registry: each member stays once.
TEST_F(Binding, ASecondBindingPassKeepsOneEntryPerMember) {
    // Binds into the registry that SetUp has already filled, without clearing it in between.
    LuaState second;
    second.bindAll({bindAll});
    const ApiEntry* mood = ApiRegistry::instance().find("Game.Mood");
    ASSERT_NE(mood, nullptr);
    // Two values and not four, and below three signatures and not six: the second pass added
    // nothing.
    EXPECT_EQ(mood->members.size(), 2u);
    EXPECT_EQ(memberOf("Game.Crate", "Label").signatures().size(), 3u);
}

// No bound callable goes unnamed: a missing or miscounted name, or a C function without its
// signature, stops the binding with the member's name.
TEST(BindingDescriptions, CallablesWithoutTheirNamesAreRefusedWhereTheyAreBound) {
    struct Case {
        void (*bind)(lua_State*);
        const char* error;
    };
    const Case cases[] = {
        {[](lua_State* L) { ModuleBinder(L).staticClass("Loose").function("Take", [](int) {}); },
         "Loose.Take: 0 parameter name(s) for 1 parameter(s)"},
        {[](lua_State* L) { ModuleBinder(L).staticClass("Loose").function("Take", "a, b", [](int) {}); },
         "Loose.Take: 2 parameter name(s) for 1 parameter(s)"},
        {[](lua_State* L) {
             ModuleBinder(L).klass<Thing>("Loose").method("Grow", "self, by", &Thing::grow);  // the receiver is not named
         },
         "Loose.Grow: 2 parameter name(s) for 1 parameter(s)"},
        {[](lua_State* L) { ModuleBinder(L).klass<Thing>("Loose").method("Raw", [](lua_State*) { return 0; }); },
         "Loose.Raw: a function in the Lua C form needs its signature"},
    };
    // Every case gets its own VM, since a refused binding stops partway. Reaching the line after
    // bindAll means that the mistake went unnoticed.
    for (const auto& c : cases) {
        LuaState vm;
        try {
            vm.bindAll({c.bind});
            ADD_FAILURE() << "bound: " << c.error;
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(SignatureText, ReadsNamesTypesAndResults) {
    struct Case {
        const char* text;
        Signature expected;
    };
    // Plain names have an empty type, and the part behind the closing parenthesis is the result,
    // kept as one text even when it names several. Commas and colons inside fun(...) or table<...>
    // belong to the type and do not start a new parameter.
    const Case cases[] = {
        {"", {}},
        {"index", {{{"index", ""}}, ""}},
        {"parent, worldPositionStays", {{{"parent", ""}, {"worldPositionStays", ""}}, ""}},
        {"game: GameTable", {{{"game", "GameTable"}}, ""}},
        {"(): integer", {{}, "integer"}},
        {"(...: string): integer", {{{"...", "string"}}, "integer"}},
        {"(a: integer, b: integer): integer?, string?", {{{"a", "integer"}, {"b", "integer"}}, "integer?, string?"}},
        {"(f: fun(a: T, b: U): R, t: table<string, number>)",
         {{{"f", "fun(a: T, b: U): R"}, {"t", "table<string, number>"}}, ""}},
    };
    for (const auto& c : cases) {
        Signature got = parseSignature(c.text);
        EXPECT_EQ(got, c.expected) << c.text;
    }
    // The comma between a and b lies inside parentheses, so the text splits into two parts and not
    // three.
    EXPECT_EQ(splitTopLevel("fun(a: T, b: U), string"), (std::vector<std::string>{"fun(a: T, b: U)", "string"}));
}

}  // namespace
