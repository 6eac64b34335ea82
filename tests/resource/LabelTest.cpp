// Label loads: the "shader" label warms the shader cache and is kept for the whole run;
// other labels give a handle; a label named after shaders leaves editor graphs out.
#include "content/asset/AssetsLabelRequest.h"
#include "resource/ResourceFixture.h"
#include "resource/shader/Shaders.h"

namespace resource::testing {
namespace {

class LabelTest : public ResourceTest {};

TEST_F(LabelTest, TheShaderLabelFillsTheCacheAndGivesNoHandle) {
    initialized();
    EXPECT_FALSE(AddressableMgr::isInitShader());
    Received shader;
    loadLabel("shader", shader);
    ASSERT_TRUE(runUntil([&] { return shader.calls == 1; }));
    EXPECT_EQ(shader.handles[0], nullptr);
    EXPECT_TRUE(AddressableMgr::isInitShader());
    EXPECT_EQ(loggedLines("WarmupAllShaders,3"), 1u);
    EXPECT_EQ(Shaders::warmedUpCount(), 1u);

    // Two shaders are named Test/Unlit: the first in the label wins.
    EXPECT_EQ(Shaders::count(), 2u);
    auto unlit = Shaders::Find("Test/Unlit");
    ASSERT_TRUE(unlit);
    EXPECT_FALSE(unlit->find("copy"));
    EXPECT_TRUE(Shaders::Find("Test/Lit"));
    EXPECT_FALSE(Shaders::Find("Test/Glow"));

    // Nothing can release it: the label stays loaded.
    frames(5);
    auto label = content::AssetsLabelRequest::findLoaded("shader");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->referenceCount(), 1);
}

TEST_F(LabelTest, AFailedShaderLabelStillCountsAsInitialized) {
    // A truncated bundle does not open: every member of the label fails with it.
    fs::path bundle = packageFile("shaders_");
    std::string bytes = readFile(bundle);
    writeFile(bundle, bytes.substr(0, bytes.size() / 2));
    initialized();
    Received shader;
    loadLabel("shader", shader);
    ASSERT_TRUE(runUntil([&] { return shader.calls == 1; }));
    EXPECT_EQ(shader.handles[0], nullptr);
    EXPECT_TRUE(AddressableMgr::isInitShader());
    EXPECT_EQ(loggedLines("加载失败 ====== resAddress,resLabel = ,shader"), 1u);
    EXPECT_EQ(Shaders::count(), 0u);
}

TEST_F(LabelTest, ALabelNamedAfterShadersLeavesEditorGraphsOut) {
    initialized();
    Received shaders;
    loadLabel("shaders", shaders);
    ASSERT_TRUE(runUntil([&] { return shaders.calls == 1; }));
    ASSERT_TRUE(shaders.handles[0]);
    auto result = shaders.handles[0]->assetSign()->asset();
    auto* objects = result.objects();
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->size(), 1u);
    EXPECT_TRUE(Shaders::isShader((*objects)[0].get()));
    // Only the label named exactly "shader" goes to the cache.
    EXPECT_EQ(Shaders::count(), 0u);
    EXPECT_FALSE(AddressableMgr::isInitShader());
}

TEST_F(LabelTest, AnUnknownLabelFailsWithinTheCall) {
    initialized();
    Received none;
    loadLabel("nothing", none);
    EXPECT_EQ(none.calls, 1);
    EXPECT_EQ(none.handles[0], nullptr);
    EXPECT_EQ(loggedLines("加载失败 ====== resAddress,resLabel = ,nothing"), 1u);
    EXPECT_EQ(AddressableMgr::taskCount(), 0u);
}

}  // namespace
}  // namespace resource::testing
