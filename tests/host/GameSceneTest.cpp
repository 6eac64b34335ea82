/*
 * Checks how GameScene passes engine callbacks on to functions in a Lua table. Each test builds a
 * table in Lua and hands it over through LuaPeer, then calls GameScene directly and reads the
 * global "calls" list, where the Lua functions record what reached them. Two kinds of failure are
 * kept apart: errors raised inside forwarded callbacks are reported and swallowed, while a bad
 * lookup or a failing get_obj throws to the caller.
 */
#include "HostTest.h"
#include "bridge/ScriptErrors.h"

namespace {

using host::GameScene;

class GameSceneTest : public HostTest {
protected:
    void SetUp() override {
        // The VM has to exist before any Lua can run, so this comes ahead of the recorder.
        startVm();
        lua("calls = {}  function log(name) calls[#calls + 1] = name end");
    }
    GameScene& scene() { return GameScene::Instance(); }
    std::string calls() {
        return script::Lua::luaState->doString("return table.concat(calls, ',')").front().asString();
    }
    // The table is also kept in the global "peer", which lets its functions check that they
    // receive it as self.
    void handOver(const std::string& table) {
        lua("peer = " + table + "  LuaPeer.SetLuaPeer(peer)");
    }
};

TEST_F(GameSceneTest, NothingIsCalledBeforeTheTableIsHandedOver) {
    scene().update();
    scene().appPause(true);
    scene().shutDown();
    EXPECT_FALSE(scene().CallLua("update"));
    EXPECT_EQ(calls(), "");
}

TEST_F(GameSceneTest, AMissingUpdateIsLookedUpAgainEveryFrame) {
    handOver("{}");
    scene().update();
    scene().update();
    EXPECT_EQ(calls(), "");
    // The function is added to a table already handed over. It is found because the earlier misses
    // were not remembered.
    lua("function peer.update(self) assert(self == peer) log('update') end");
    scene().update();
    EXPECT_EQ(calls(), "update");
}

TEST_F(GameSceneTest, AnErrorInUpdateIsReportedOnceWithItsTracebackAndLateUpdateStillRuns) {
    lua("function fail() error('bad frame') end");
    handOver("{ update = function() fail() end, lateUpdate = function() log('late') end }");
    for (int i = 0; i < 3; ++i) {
        frame();  // the engine clock moves: repeats are counted, not written, within the first second
        scene().update();
        scene().lateUpdate();
    }
    // Three failures give one log entry, while the total still counts all three. The position
    // reads "test:1" because the fixture's lua() names its chunks "test".
    EXPECT_EQ(log.texts(engine::LogSeverity::Error),
              std::vector<std::string>{"test:1: bad frame\nstack traceback:\n\t[C]: in function 'error'\n"
                                       "\ttest:1: in function 'fail'\n\ttest:1: in function <test:1>"});
    EXPECT_EQ(bridge::ScriptErrors::total(), 3u);
    EXPECT_EQ(calls(), "late,late,late");
}

TEST_F(GameSceneTest, PauseAndResumeReachAppPauseWithTheTable) {
    handOver("{ app_pause = function(self, paused) assert(self == peer) log(tostring(paused)) end }");
    scene().appPause(true);
    scene().appPause(false);
    EXPECT_EQ(calls(), "true,false");
}

TEST_F(GameSceneTest, EveryForwardedCallbackReceivesTheTable) {
    handOver(R"({ fixedUpdate = function(self) log('fixed') end, shutDown = function(self) log('quit') end,
                  si_down = function(self, list) log('down:' .. tostring(list)) end })");
    scene().fixedUpdate();
    scene().si_down(bridge::LuaValue("list"));
    scene().shutDown();
    EXPECT_EQ(calls(), "fixed,down:list,quit");
}

TEST_F(GameSceneTest, CallLuaIsFalseForAMissingFunctionAndTrueForOneThatRaises) {
    handOver("{ boom = function() error('inside') end, add = function(self, a, b, c, d) log(a + b + c + d) end }");
    EXPECT_FALSE(scene().CallLua("missing"));
    // The result says whether the function was found, not whether it succeeded. The error goes to
    // the report and does not reach the caller.
    EXPECT_TRUE(scene().CallLua("boom"));
    EXPECT_TRUE(log.contains("inside"));
    EXPECT_EQ(bridge::ScriptErrors::total(), 1u);  // named calls go to the same report
    EXPECT_TRUE(scene().CallLua("add", 1, 2, 3, 4));
    EXPECT_EQ(calls(), "10");
}

TEST_F(GameSceneTest, SwappingTheTableKeepsTheCachedFunctions) {
    handOver("{ name = 'first', update = function(self) log('first:' .. self.name) end }");
    scene().update();
    handOver("{ name = 'second', update = function(self) log('second:' .. self.name) end }");
    scene().update();
    // The function found in the first table is kept, but self is looked up anew, so the old
    // function runs with the new table and prints "first:second".
    EXPECT_EQ(calls(), "first:first,first:second");
}

TEST_F(GameSceneTest, AFieldThatIsNotAFunctionIsAnErrorOfTheLookup) {
    handOver("{ update = 42 }");
    // A value that is present but cannot be called throws at once, unlike a missing one, which is
    // skipped.
    EXPECT_THROW(scene().update(), bridge::LuaException);
}

TEST_F(GameSceneTest, GetObjReturnsTheScriptsObjectAndLetsErrorsThrough) {
    handOver(R"({ get_obj = function(self, gid)
        if gid < 0 then error('no such id') end
        return Engine.GameObject.New('actor' .. gid) end })");
    auto actor = scene().get_obj(7);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->name(), "actor7");
    // Unlike CallLua, get_obj has a result to deliver, so an error in the script reaches the
    // caller.
    EXPECT_THROW(scene().get_obj(-1), bridge::LuaException);
}

TEST_F(GameSceneTest, SetLuaPeerTellsListenersInOrderAfterGameScene) {
    std::vector<std::string> order;
    // The listeners hold references to the local vector. HostTest's constructor clears the
    // listener list, so they do not carry over into the next test.
    host::LuaPeer::addListener([&](const bridge::LuaTable& t) {
        // GameScene must already hold the new table when listeners run, since they may call
        // through it.
        order.push_back(GameScene::Instance()._peerTable == t ? "facade saw table" : "facade too early");
    });
    host::LuaPeer::addListener([&](const bridge::LuaTable&) { order.push_back("abtest"); });
    handOver("{}");
    EXPECT_EQ(order, (std::vector<std::string>{"facade saw table", "abtest"}));
}

}  // namespace
