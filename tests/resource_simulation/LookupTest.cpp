// Addresses and labels in simulation mode: files below the root only, whatever the address
// says or the links on the disk do; labels are paths, folders or the tree's label rules.
#include "SimulationFixture.h"

#include "content/asset/Asset.h"
#include "content/asset/AssetsLabelRequest.h"
#include "resource/loader/AddressableMgr.h"

namespace resource::testing {
namespace {

class LookupTest : public SimulationTest {};

TEST_F(LookupTest, AnAddressIsAFileBelowTheRootAndNothingElse) {
    // A sibling of the tree below the same scratch folder, so it lies outside the root and is
    // still removed when the test ends.
    const fs::path outside = scratch / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "not content";
    fs::create_symlink(tree() / "Assets/Data/note.txt", tree() / "Assets/Data/linked.txt");
    fs::create_symlink(outside / "secret.txt", tree() / "Assets/Data/secret.txt");
    fs::create_symlink(outside, tree() / "Assets/Elsewhere");
    // Gives "../tree/Assets/Data/note.txt". Resolved on the disk it names the very file of the
    // first row, so it shows that an address is refused for its step out of the root, not for
    // where it ends.
    const std::string back = "../" + tree().filename().string() + "/Assets/Data/note.txt";

    struct Case {
        std::string address;
        bool found;
    };
    const Case cases[] = {
        {"Assets/Data/note.txt", true},
        {"Assets/Data/linked.txt", true},                         // a link that stays inside
        {"Assets/Libraries/LuaScripts_64/sim/greet.bytes", true}, // a script's source beside it
        {"Assets/Data", false},                                   // a folder is no asset
        {"Assets/Data/missing.txt", false},
        {back, false},                                            // leaves and comes back
        {"Assets/../Assets/Data/note.txt", false},
        {(tree() / "Assets/Data/note.txt").string(), false},      // absolute
        {"Assets/Data/secret.txt", false},                        // a link to a file outside
        {"Assets/Elsewhere/secret.txt", false},                   // through a folder link outside
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        content::AssetRef manifestAsset;
        EXPECT_EQ(content::Assets::tryGetAsset(c.address, manifestAsset), c.found);
        EXPECT_EQ(manifestAsset, nullptr) << "simulation mode has no catalogue entries";
        // Tested before loadAsset is called, so the line has to come from the lookup itself. The
        // comparison works both ways: a found address must not be logged.
        EXPECT_EQ(logged("not find:" + c.address), !c.found);
        EXPECT_EQ(content::Asset::loadAsset(c.address) != nullptr, c.found);
    }
}

TEST_F(LookupTest, ALabelIsAFileAFolderOrALabelOfTheTreesRules) {
    struct Case {
        std::string label;
        std::vector<std::string> members;
    };
    const Case cases[] = {
        {"Assets/Data/note.txt", {"Assets/Data/note.txt"}},
        {"Assets/Data/fruits", {"Assets/Data/fruits/apple.asset", "Assets/Data/fruits/pear.asset"}},
        {"shader", {"Assets/Shaders/unlit.shader"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto request = content::Asset::loadAssets(c.label);
        ASSERT_NE(request, nullptr);
        ASSERT_EQ(request->result(), content::Request::EResult::Success) << request->error();
        std::vector<std::string> members;
        // The paths are compared in order, so a folder has to give its files sorted, apple before
        // pear, however the disk lists them.
        for (const auto& member : request->assetsRequest) members.push_back(member->path);
        EXPECT_EQ(members, c.members);
        ASSERT_EQ(request->assets.size(), c.members.size());
        for (const auto& asset : request->assets) EXPECT_FALSE(engine::isNull(asset));
    }
    // A label is matched whole: "fruit" is neither a path below the root nor a label of the tree's
    // rules, though a folder named fruits exists deeper down. The last call names a real folder
    // but leaves the root on the way.
    EXPECT_EQ(content::Asset::loadAssets("fruit"), nullptr);
    EXPECT_TRUE(logged("not find:fruit"));
    EXPECT_EQ(content::Asset::loadAssets("../tree/Assets/Data"), nullptr);
}

TEST_F(LookupTest, ALabelLoadThroughTheLoaderGivesItsAssetsInALaterFrame) {
    std::shared_ptr<AutoRes> handle;
    int calls = 0;
    AddressableMgr::loadAsset({.label = "Assets/Data/fruits",
                               .mode = 3,
                               .action = [&](const std::shared_ptr<AutoRes>& got, const std::any&) {
                                   handle = got;
                                   ++calls;
                               }});
    // The action has not run when loadAsset returns. It writes to handle and calls by reference,
    // so both have to stay in scope while the frames run.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    ASSERT_NE(handle, nullptr);
    // The request is registered under the label itself, which is how the test reaches the two
    // assets and the finished progress; the handle is only checked for being there.
    auto label = content::AssetsLabelRequest::findLoaded("Assets/Data/fruits");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->assets.size(), 2u);
    EXPECT_FLOAT_EQ(label->progress, 1.0f);
}

}  // namespace
}  // namespace resource::testing
