// The sample source tree packed and read back the way the host reads it: the package
// description, the version list and the manifests through the catalogue loaders, the
// bundles through the bundle reader, the chunks through LuaJIT.
#include <lua.hpp>

#include <algorithm>

#include "PackFixture.h"
#include "compile/BuildDescription.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/UpdateInfo.h"
#include "content/catalogue/Versions.h"
#include "content/config/Utility.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/RecordCodec.h"
#include "pack/CatalogueBuilder.h"

namespace pack::testing {
namespace {

using content::Utility;

// Packs the sample tree before each test and checks the written files against one another and
// against literal values. SetUp loads the version list first and follows each version's file name
// to its manifest, so the lookups by group, path or bundle name work on catalogue data that came
// off the disk. A bundle found that way is opened from the package folder, and its entries are
// then decoded or loaded as assets. A fatal failure in SetUp keeps the test body from running, so
// the bodies use the loaded catalogue without checking it again. The last test builds on PackTest
// directly, because it changes the sources between two packs.
class PackedSample : public PackTest {
protected:
    void SetUp() override {
        useFixture("sample");
        PackResult result = pack();
        ASSERT_TRUE(result.ok) << result.error;
        versions = Utility::loadFromFile<content::Versions>(packageFile("versions.json"));
        // The sample has two groups, base and extra. Their names become the keys of the manifest
        // map, and the lookups below throw for any other name, since they use at().
        ASSERT_EQ(versions->versions().size(), 2u);
        for (const auto& version : versions->versions())
            manifests[version->name] = Utility::loadFromFile<content::Manifest>(packageFile(version->file));
    }

    std::string packageFile(const std::string& name) const { return (output() / "Bundles/taptap" / name).string(); }
    std::string serverFile(const std::string& name) const { return (output() / "Server" / name).string(); }

    // Finds an asset by path, first through the manifest's index and then by a scan of its array.
    // A path in neither is recorded as a failure without ending the test, and an empty asset is
    // returned so that the caller's comparisons can still run.
    const content::ManifestAsset& asset(const std::string& group, const std::string& path) const {
        content::AssetRef found;
        if (!manifests.at(group)->tryGetAsset(path, found)) {
            // Assets kept out of the index (address modes 2 and 3) are still in the array.
            for (const auto& a : manifests.at(group)->ManifestAssets())
                if (a.path == path) return a;
            ADD_FAILURE() << path << " is not in group " << group;
            // Static, because the function returns a reference that must stay valid after the
            // call.
            static content::ManifestAsset none;
            return none;
        }
        return *found;
    }

    // Returns the first bundle with exactly this name. As in asset(), an unknown name records a
    // failure and gives an empty static bundle, so the checks that follow in the caller may fail
    // too.
    const content::ManifestBundle& bundleNamed(const std::string& group, const std::string& name) const {
        for (const auto& bundle : manifests.at(group)->manifestBundles())
            if (bundle.bundleName == name) return bundle;
        ADD_FAILURE() << "no bundle " << name;
        static content::ManifestBundle none;
        return none;
    }

    // Goes through asset(), so it also answers for assets that the index leaves out, such as the
    // steel texture.
    std::vector<std::string> dependsOf(const std::string& group, const std::string& path) const {
        return manifests.at(group)->referencedPathsOf(asset(group, path));
    }

    // Uses EXPECT, because gtest's ASSERT macros need a function returning void. The result may
    // therefore be null, and callers assert it before they use it.
    std::shared_ptr<engine::AssetBundle> open(const content::ManifestBundle& bundle) {
        auto opened = engine::AssetBundle::open(packageFile(bundle.file));
        EXPECT_TRUE(opened.bundle) << opened.error;
        return opened.bundle;
    }

    // Looks the entry up in the bundle's table, reads its bytes and decodes them in the given
    // shape. The caller must name the shape the entry was written in: Template for a prefab, Scene
    // for a scene. After a failure the returned record may be empty, which is why callers assert
    // the object count before indexing.
    engine::ObjectTreeRecord tree(engine::AssetBundle& bundle, const std::string& entry, engine::TreeShape shape) {
        engine::ObjectTreeRecord record;
        std::string bytes, error;
        auto index = bundle.toc().find(entry);
        EXPECT_TRUE(index.has_value()) << entry;
        if (!index) return record;
        EXPECT_TRUE(bundle.readEntry(*index, bytes, error)) << error;
        EXPECT_TRUE(engine::decodeObjectTree(bytes, shape, record, error)) << error;
        return record;
    }

    std::shared_ptr<content::Versions> versions;
    std::map<std::string, std::shared_ptr<content::Manifest>> manifests;
};

TEST_F(PackedSample, PackageDescriptionCarriesTheSwitchesAndTheShippedBundles) {
    auto package = Utility::loadFromFile<content::PackageAssets>(packageFile("packageassets.json"));
    EXPECT_EQ(package->channel, "taptap");
    EXPECT_EQ(package->updateInfoURL, "http://127.0.0.1:8080/updateInfo.json");
    EXPECT_EQ(package->downloadURL, "http://127.0.0.1:8080");
    EXPECT_EQ(package->version, "1.0.0");
    EXPECT_FALSE(package->hotUpdate);
    EXPECT_FALSE(package->offlineMode);
    EXPECT_FALSE(package->encry);
    // Every bundle of the base group ships; the server-only bundle does not, and its file
    // is only on the server.
    for (const auto& bundle : manifests.at("base")->manifestBundles()) {
        EXPECT_TRUE(package->contains(bundle.hash)) << bundle.bundleName;
        EXPECT_TRUE(fs::exists(packageFile(bundle.file))) << bundle.file;
    }
    // The counterpart of the loop above: the package description does not list this bundle's hash,
    // and its file lies in the server folder alone.
    const auto& dlc = bundleNamed("extra", "dlc");
    EXPECT_FALSE(package->contains(dlc.hash));
    EXPECT_FALSE(fs::exists(packageFile(dlc.file)));
    EXPECT_TRUE(fs::exists(serverFile(dlc.file)));
    EXPECT_EQ(dlc.packType, "OtherContentPack");
    EXPECT_EQ(dlc.buildPath, content::EBuildPath::RemotePath);
    EXPECT_EQ(bundleNamed("base", "scripts").buildPath, content::EBuildPath::LocalPath);
}

TEST_F(PackedSample, CatalogueFilesAreNamedAndMeasuredAsTheHostChecksThem) {
    EXPECT_EQ(versions->versionHeader, "1.0");
    EXPECT_EQ(versions->timestamp, *parseUtcTime("2024-05-01T12:00:00Z"));
    // The raw number fixes the unit and the epoch, which the line above would miss if the parser
    // and the packer shared a mistake. It counts 100 ns steps since 1601: 1714564800 s since 1970
    // plus 11644473600 s between the epochs is 13359038400 s, times 10,000,000.
    EXPECT_EQ(versions->timestamp, 133590384000000000);
    EXPECT_EQ(versions->versions()[0]->name, "base");  // build order, not name order
    for (const auto& version : versions->versions()) {
        EXPECT_EQ(version->file, version->getFileName());
        EXPECT_EQ(version->hash, Utility::computeHash(packageFile(version->file)));
        EXPECT_EQ(version->size, fs::file_size(packageFile(version->file)));
        // Hash and size were taken from the package copy. Equal bytes make them hold for the
        // server copy as well.
        EXPECT_EQ(readBytes(packageFile(version->file)), readBytes(serverFile(version->file)));
        for (const auto& bundle : manifests.at(version->name)->manifestBundles()) {
            // Bundles are measured in the server folder because the package lacks dlc, so reading
            // there covers both groups.
            EXPECT_EQ(bundle.hash, Utility::computeHash(serverFile(bundle.file)));
            EXPECT_EQ(bundle.size, fs::file_size(serverFile(bundle.file)));
            // The content hash is part of the file name, so a bundle whose bytes change also gets
            // a new name.
            EXPECT_EQ(bundle.file, bundle.bundleName + "_" + bundle.hash + ".bundle");
        }
    }
    EXPECT_EQ(versions->versions()[0]->maxVer, "1");
    EXPECT_EQ(versions->versions()[0]->minVer, 3);

    auto updateInfo = Utility::loadFromFile<content::UpdateInfo>(serverFile("updateInfo.json"));
    // The server holds the version list under two names, a versioned one that the update
    // information points to and plain versions.json. The two byte comparisons at the end tie both
    // to the copy in the package.
    EXPECT_EQ(updateInfo->file, versions->getFilename());
    EXPECT_EQ(updateInfo->file, "versions_1.0.3.1.json");
    EXPECT_EQ(updateInfo->hash, Utility::computeHash(serverFile(updateInfo->file)));
    EXPECT_EQ(updateInfo->size, fs::file_size(serverFile(updateInfo->file)));
    EXPECT_EQ(updateInfo->version, "1.0.3.1");
    EXPECT_EQ(updateInfo->downloadURL, "http://127.0.0.1:8080");
    EXPECT_EQ(readBytes(serverFile(updateInfo->file)), readBytes(packageFile("versions.json")));
    EXPECT_EQ(readBytes(serverFile("versions.json")), readBytes(packageFile("versions.json")));
}

TEST_F(PackedSample, AddressesLabelsAndModesFollowTheRules) {
    const auto& base = *manifests.at("base");
    content::AssetListRef shaders, weapons;
    // An address can stand for several assets, so the lookup yields a list. Here "shader" and
    // "weapons" are addresses that differ from the asset paths they lead to.
    ASSERT_TRUE(base.tryGetAssets("shader", shaders));
    ASSERT_EQ(shaders->size(), 1u);
    EXPECT_EQ((*shaders)[0]->path, "Assets/Shaders/unlit.shader");
    ASSERT_TRUE(base.tryGetAssets("weapons", weapons));
    EXPECT_EQ((*weapons)[0]->path, "Assets/Prefabs/Sword.prefab");

    content::AssetRef found;
    // The index must miss this path while asset() still finds it in the array, which shows that
    // the asset is recorded but cannot be asked for by address.
    EXPECT_FALSE(base.tryGetAsset("Assets/Textures/steel.png", found)) << "LoadDependencies stays out of the index";
    EXPECT_EQ(asset("base", "Assets/Textures/steel.png").addressMode, content::EAddressMode::LoadDependencies);
    EXPECT_TRUE(base.tryGetAsset("Assets/Libraries/LuaScripts_64/demo/game.bytes", found));
    EXPECT_TRUE(base.tryGetAsset("Assets/Libraries/LuaScripts_32/main.bytes", found));
    EXPECT_FALSE(base.tryGetAsset("Assets/Libraries/LuaScripts_64/main.lua", found)) << "sources are not addresses";

    // Asset ids number the whole build.
    std::vector<int32_t> ids;
    // The groups are visited in build order, since the ids run on from one manifest into the next.
    // Swapping the two names would break the check below.
    for (const auto& group : {"base", "extra"})
        for (const auto& a : manifests.at(group)->ManifestAssets()) ids.push_back(a.id);
    // An id equals the asset's position in the joined list: if base holds n assets, they have ids
    // 0 to n-1 and the first asset of extra has id n.
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], static_cast<int32_t>(i));
}

TEST_F(PackedSample, DependenciesAreTheWholeClosureAndTheirBundles) {
    // Knight holds a copy of Sword (made at pack time), whose material uses a texture: Knight
    // needs the material and the texture, not Sword itself.
    using Paths = std::vector<std::string>;
    EXPECT_EQ(dependsOf("base", "Assets/Prefabs/Knight.prefab"),
              (Paths{"Assets/Materials/steel.mat", "Assets/Textures/steel.png"}));
    EXPECT_EQ(dependsOf("base", "Assets/Materials/steel.mat"), (Paths{"Assets/Textures/steel.png"}));
    // Town holds a copy of Knight, so it needs the same material and texture as Knight, and the
    // prefab itself is again not listed.
    EXPECT_EQ(dependsOf("base", "Assets/Libraries/Level/Levels/Town.scene"),
              (Paths{"Assets/Materials/steel.mat", "Assets/Textures/steel.png"}));
    EXPECT_TRUE(dependsOf("base", "Assets/Textures/steel.png").empty());

    const auto& base = *manifests.at("base");
    const auto& levels = bundleNamed("base", "levels");
    // Town needs two assets, but both lie in the prefabs bundle, so that bundle is listed once.
    ASSERT_EQ(levels.depends.size(), 1u);
    // The entries of depends are positions in the same manifest's bundle array, not names or ids,
    // so reordering that array would have to renumber them.
    EXPECT_EQ(base.manifestBundles()[static_cast<size_t>(levels.depends[0])].bundleName, "prefabs");
    EXPECT_TRUE(bundleNamed("base", "prefabs").depends.empty()) << "references inside a bundle need no other bundle";
}

TEST_F(PackedSample, TemplatesScenesAndDataReadBackFromTheBundles) {
    auto prefabs = open(bundleNamed("base", "prefabs"));
    ASSERT_TRUE(prefabs);
    EXPECT_EQ(prefabs->bundleName(), "prefabs");

    auto knight = tree(*prefabs, "Assets/Prefabs/Knight.prefab", engine::TreeShape::Template);
    // Objects are stored parent before child, and parent is an index into this array: Knight 0,
    // Hand 1, Blade 2 under Hand, Shadow 3.
    ASSERT_EQ(knight.objects.size(), 4u);
    const auto& root = knight.objects[0];
    EXPECT_EQ(root.name, "Knight");  // the file's name when the source gives none
    EXPECT_EQ(root.layer, 8);
    EXPECT_EQ(root.localScale, glm::vec3(2.0f));
    ASSERT_EQ(root.components.size(), 1u);
    EXPECT_EQ(root.components[0].type, "Properties");
    // The stored type counts as well as the value: hp is expected as a 64-bit integer and speed as
    // a double.
    EXPECT_EQ(*engine::findProperty(root.components[0].properties, "hp"), engine::PropertyValue(int64_t(10)));
    EXPECT_EQ(*engine::findProperty(root.components[0].properties, "speed"), engine::PropertyValue(1.5));
    EXPECT_EQ(*engine::findProperty(root.components[0].properties, "tint"), engine::PropertyValue(engine::Color(1, 0.5f, 0)));
    // Hand, then the copied Sword under it (renamed, its own placement kept), then Shadow.
    EXPECT_EQ(knight.objects[1].name, "Hand");
    EXPECT_EQ(knight.objects[1].parent, 0);
    EXPECT_EQ(knight.objects[2].name, "Blade");
    EXPECT_EQ(knight.objects[2].parent, 1);
    EXPECT_EQ(knight.objects[2].localPosition, glm::vec3(0, 1, 0));
    EXPECT_EQ(*engine::findProperty(knight.objects[2].components.at(0).properties, "material"),
              engine::PropertyValue(std::string("Assets/Materials/steel.mat")));
    EXPECT_EQ(knight.objects[3].name, "Shadow");
    EXPECT_FALSE(knight.objects[3].active);
    // Compared with a tolerance, because the angle is computed back from a floating-point
    // quaternion.
    EXPECT_NEAR(glm::angle(knight.objects[3].localRotation), glm::radians(90.0f), 1e-5);

    auto material = prefabs->loadAsset<engine::DataAsset>("Assets/Materials/steel.mat");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->dataType(), "Material");
    EXPECT_EQ(material->get<std::string>("albedo"), "Assets/Textures/steel.png");
    EXPECT_EQ(material->get<double>("shine"), 0.8);
    auto texture = prefabs->loadAsset<engine::TextAsset>("Assets/Textures/steel.png");
    ASSERT_TRUE(texture);
    // The image comes back byte for byte as it was in the source tree, so packing does not convert
    // it.
    EXPECT_EQ(texture->bytes(), readBytes(fixture("sample/Assets/Textures/steel.png")));

    auto levels = open(bundleNamed("base", "levels"));
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->allScenePaths(), std::vector<std::string>{"Assets/Libraries/Level/Levels/Town.scene"});
    auto town = tree(*levels, "Assets/Libraries/Level/Levels/Town.scene", engine::TreeShape::Scene);
    // Copying Knight behind Ground shifts its indices by one. Blade was object 2 under parent 1
    // and is now object 3 under parent 2, so parent links must be moved along with the objects.
    ASSERT_EQ(town.objects.size(), 5u);  // Ground, then the whole Knight copy
    EXPECT_EQ(town.objects[1].name, "Guard");
    // A parent of -1 marks an object at the top of the scene. Name and position are the scene's
    // own, while layer 8 is carried over from the prefab.
    EXPECT_EQ(town.objects[1].parent, -1);
    EXPECT_EQ(town.objects[1].localPosition, glm::vec3(3, 0, 4));
    EXPECT_EQ(town.objects[1].layer, 8);
    EXPECT_EQ(town.objects[3].name, "Blade");
    EXPECT_EQ(town.objects[3].parent, 2);
    prefabs->unload(true);
    levels->unload(true);
}

// Runs a chunk in a fresh VM and returns the text its module's describe() gives.
std::string describeWith(const std::string& chunk) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::string result;
    // The leading "=" makes Lua use the name as it stands in messages. Both source text and
    // bytecode can be loaded here, and a successful run leaves the module on top of the stack.
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=game") == 0 && lua_pcall(L, 0, 1, 0) == 0) {
        lua_getfield(L, -1, "describe");
        // The function is called without arguments, so the module is not passed as self. Success
        // leaves the text on top of the stack, and an error leaves its message there.
        if (lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1)) result = lua_tostring(L, -1);
    }
    // Turns a load or run error into visible text, so that a failed comparison shows the Lua
    // message instead of an empty string.
    if (result.empty() && lua_isstring(L, -1)) result = std::string("error: ") + lua_tostring(L, -1);
    // The text was copied into a std::string before this point, since Lua's own pointer is no
    // longer valid once the state is closed.
    lua_close(L);
    return result;
}

TEST_F(PackedSample, ScriptsAreBytecodeAt64BitAndSourceAt32Bit) {
    auto scripts = open(bundleNamed("base", "scripts"));
    ASSERT_TRUE(scripts);
    auto chunk64 = scripts->loadAsset<engine::TextAsset>("Assets/Libraries/LuaScripts_64/demo/game.bytes");
    auto chunk32 = scripts->loadAsset<engine::TextAsset>("Assets/Libraries/LuaScripts_32/demo/game.bytes");
    ASSERT_TRUE(chunk64 && chunk32);
    const std::string source = readBytes(fixture("sample/Assets/Libraries/LuaScripts_64/demo/game.lua"));
    // The 32-bit entry equals the file from the 64-bit folder, so one source serves both entries
    // and only the 64-bit one is compiled.
    EXPECT_EQ(chunk32->bytes(), source);
    // LuaJIT bytecode begins with the escape byte followed by "LJ", which tells it apart from
    // source text.
    ASSERT_TRUE(chunk64->bytes().starts_with("\x1bLJ"));
    // Running both forms shows that the compiled chunk behaves like its source, which the header
    // alone would not prove.
    EXPECT_EQ(describeWith(std::string(chunk64->bytes())), "knight hp=10 attack=3");
    EXPECT_EQ(describeWith(source), "knight hp=10 attack=3");
    // The chunk keeps the name the host's reader gives the source, for messages.
    EXPECT_NE(std::string(chunk64->bytes()).find("@demo/game"), std::string::npos);
    scripts->unload(true);
}

// Files that no bundle selects run under --simulate but are missing once packed: the pack
// names them (the CLI warns), except the project's own files at the top of the tree.
TEST_F(PackTest, FilesThatNoBundleSelectsAreListed) {
    useFixture("sample");
    PackResult whole = pack();
    ASSERT_TRUE(whole.ok) << whole.error;
    // The baseline: the untouched sample leaves nothing out, so whatever the second pack lists
    // comes from the files added below.
    EXPECT_TRUE(whole.unselected.empty());
    // Three cases in one pack: the script falls under an existing bundle rule, the draft under
    // none, and the README lies at the top of the tree, where files are not reported.
    write("Assets/Libraries/LuaScripts_64/ui/menu.lua", "return {}\n");
    write("Assets/Extra/draft.txt", "not yet\n");
    write("README.md", "the project's own file, beside pack.json\n");
    // Packs into the same output folder again, so a result left by an earlier pack must not make
    // it fail.
    PackResult result = pack();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.unselected, (std::vector<std::string>{"Assets/Extra/draft.txt"}));
}

}  // namespace
}  // namespace pack::testing
