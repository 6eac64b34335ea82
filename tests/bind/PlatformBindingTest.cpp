// The platform services as the scripts meet them: their callback table wrapped for the
// facade, a field that is no function, a callback that fails, and the game table's OnABTest.
#include <gtest/gtest.h>

#include "ScriptVm.h"
#include "bridge/BridgeRuntime.h"
#include "bridge/ScriptErrors.h"
#include "engine/app/Application.h"
#include "platform/PlatformRuntime.h"
#include "platform/facade/VelaSdkInterface.h"
#include "platform/services/ABTestProxy.h"
#include "platform/services/SDKDispatcher.h"
#include "script/bind/Bindings.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

namespace {

using platform::AdvType;
using platform::VelaSdkInterface;

class PlatformBindingTest : public EngineTest {
protected:
    PlatformBindingTest() {
        // The folder exists and is set as the data path before the runtimes and the VM start, so
        // what they read or write there stays inside the test's own folder.
        std::filesystem::create_directories(folder);
        engine::Application::setPersistentDataPath(folder.string());
        runtimes.add<bridge::BridgeRuntime>();
        runtimes.add<platform::PlatformRuntime>();
        script::connectPlatformServices();
        vm.start();
    }
    ~PlatformBindingTest() override {
        // Stopped by hand while the folder still exists; the members would otherwise be torn down
        // only after it has been removed.
        runtimes.stop();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder = testFolder("platform-bind");
    ScriptVm vm;
};

// One table serves as callback table and as game table. The script queues an A/B value first, the
// host then fires three ad callbacks, and the value is delivered last.
TEST_F(PlatformBindingTest, TheGameTableIsTheCallbackTableAndGetsItsGroup) {
    vm.run(R"(
        calls = {}
        game = { PlayAdBegin = 5 }
        function game.PlayAdBack(kind, result, placement, network)
            calls[#calls + 1] = table.concat({ kind, tostring(result), placement, network }, "|")
        end
        function game.OnAdError() error("callback broke") end
        function game:OnABTest(key, value) calls[#calls + 1] = (self == game and "self|" or "?|") .. key .. "|" .. value end
        LuaPeer.SetLuaPeer(game)
        ABTestProxy.SetABTestValue("gift_inter", 3, false)
    )");
    // The script's four parameters receive 1, true, "shop" and "net": the kind arrives as a
    // number, the flag comes second, and the 2 is not among them.
    VelaSdkInterface::PlayAdBack(AdvType::Video, 2, "shop", "net", true, 100);
    VelaSdkInterface::PlayAdBegin(AdvType::Video, 2, "shop", "net");  // a number: logged, skipped
    VelaSdkInterface::OnAdError(AdvType::Inter, 4, "p", "n", 3, "m", "204");  // logged, goes on
    EXPECT_TRUE(log.contains("VelaSdkInterface: field PlayAdBegin is a number, not a function"));
    EXPECT_TRUE(log.contains("callback broke"));
    // The A/B value set in the script is handed over during this frame. That is why it is
    // calls[2], behind the ad callback, although it was set earlier.
    platform::SDKDispatcher::ensureInstance();
    frame();
    EXPECT_EQ(vm.eval("calls[1]").asString(), "1|true|shop|net");
    // "self|" proves that OnABTest was called as a method, with the game table as its first
    // argument.
    EXPECT_EQ(vm.eval("calls[2]").asString(), "self|gift_inter|3");
    // Eleven bytes of text pad to one 16-byte block, which is 24 characters of Base64. The
    // two-character iv is accepted although it is shorter than a block.
    EXPECT_EQ(vm.eval("VelaSdkInterface.AesEncryptor_Base64('hello world', '0123456789abcdef', 'iv')").asString(),
              "gWm+1O9JqIdFWcWyANqt5w==");
    // Text that is not Base64 gives nil instead of raising an error.
    EXPECT_TRUE(vm.truthy("VelaSdkInterface.AesDecryptor_Base64('%%%', '0123456789abcdef', 'iv') == nil"));
}

}  // namespace
