/*
 * Checks the cache of shaders by name: which shader a name gives, when the engine is asked instead
 * and what is kept of its answer. One test walks a single cache through its states in order, so
 * each step depends on the entries and the number of lookups left by the one before. The shaders
 * are data assets built in memory, without files.
 */
#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "resource/ResourceRuntime.h"
#include "resource/shader/Shaders.h"
#include "support/EngineTest.h"

using resource::Shaders;

namespace {

std::shared_ptr<engine::DataAsset> shader(const std::string& name) {
    engine::DataRecord record;
    record.type = "Shader";
    record.properties.push_back({"name", engine::PropertyValue(std::string(name))});
    return std::make_shared<engine::DataAsset>(name + ".shader", std::move(record));
}

class ShadersTest : public EngineTest {
protected:
    ShadersTest() { runtimes.add<resource::ResourceRuntime>(); }
};

}  // namespace

TEST_F(ShadersTest, TheFirstOfANameWinsAndAStaleEntryIsLookedUpAgain) {
    auto first = shader("Custom/UIModel_Effect");
    auto second = shader("Custom/UIModel_Effect");
    Shaders::Cache({first, second});
    EXPECT_EQ(Shaders::Find("Custom/UIModel_Effect"), first);

    auto fresh = shader("Custom/UIModel_Effect");
    int asked = 0;
    Shaders::setEngineLookup([&](const std::string& name) -> std::shared_ptr<engine::DataAsset> {
        ++asked;
        return name == "Custom/UIModel_Effect" ? fresh : nullptr;
    });
    EXPECT_EQ(Shaders::Find("Custom/UIModel_Effect"), first) << "a live entry is not asked again";
    // Turns the cached entry stale. The next Find has to notice that, ask the lookup once and keep
    // the answer, which the second Find then gets without asking, so asked stays at 1.
    engine::destroyImmediate(first);
    EXPECT_EQ(Shaders::Find("Custom/UIModel_Effect"), fresh);
    EXPECT_EQ(Shaders::Find("Custom/UIModel_Effect"), fresh);
    EXPECT_EQ(asked, 1) << "the engine's shader replaced the stale entry";

    EXPECT_EQ(Shaders::Find("Unknown"), nullptr);
    EXPECT_EQ(Shaders::count(), 1u) << "a name the engine does not know caches nothing";
    Shaders::CleanCache();
    EXPECT_EQ(Shaders::count(), 0u);
}
