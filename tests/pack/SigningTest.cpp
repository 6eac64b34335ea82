// Signed packs: a detached signature beside each catalogue file the host downloads, the
// SHA-256 beside each MD5, and the application's launcher parameters naming the publisher
// keys. Unsigned packs carry none of it.
#include <unistd.h>

#include <fstream>
#include <set>

#include "PackFixture.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/UpdateInfo.h"
#include "content/catalogue/Versions.h"
#include "engine/hash/Digest.h"
#include "content/config/LauncherParam.h"
#include "content/config/Utility.h"
#include "content/trust/ContentSignature.h"
#include "content/trust/SigningKey.h"

namespace pack::testing {
namespace {

using content::Utility;
using content::trust::ContentSignature;
using content::trust::SigningKey;

// Packs the sample with a publisher key made for each test and checks the signatures, digests and
// launcher parameters that come out. The fixture copies the sample and writes the key file on
// construction, so a test can change pack.json or the key before it packs. Whether a pack is
// signed depends on the call used: packSigned hands over the key's path, while the inherited pack
// and packInto do not. Results are read back as raw bytes, since signatures and digests cover the
// exact contents of a file.
std::string sha256(const std::string& bytes) { return engine::Digest::of(engine::Digest::Kind::Sha256, bytes); }

class SignedPack : public PackTest {
protected:
    SignedPack() {
        useFixture("sample");
        writeBytes(keyFile(), key.pem());
    }
    // The key lies beside the source folder, not in it, so it is not part of the tree being
    // packed.
    fs::path keyFile() const { return root_ / "publisher.key"; }
    // The fourth field, the key's path, is what asks for signing. The inherited calls leave it out
    // and stay unsigned although the key file exists.
    PackResult packSigned(const fs::path& out) const {
        return packContent({source().string(), out.string(), {}, keyFile().string()}, LuaScripts());
    }
    // The sample's description with more top-level keys.
    void addToDescription(const std::string& keys) const {
        std::string text = readBytes(source() / "pack.json");
        // The text goes in right after the first brace, ahead of the existing keys, so it must end
        // with a comma for the JSON to stay valid.
        text.insert(text.find('{') + 1, keys);
        writeBytes(source() / "pack.json", text);
    }

    // Member initializers run before the constructor's body, so the key exists when the body
    // writes its PEM text. Tests compare against this same key.
    SigningKey key = *SigningKey::generate();
};

TEST_F(SignedPack, EveryCatalogueFileTheHostDownloadsIsSignedAndEveryFileHasItsSha256) {
    PackResult result = packSigned(output());
    ASSERT_TRUE(result.ok) << result.error;
    auto files = readFolder(output());
    std::set<std::string> signatures;
    for (const auto& [path, bytes] : files)
        if (path.ends_with(".sig")) signatures.insert(path);

    // Signed: the update information, both names of the version list, every manifest.
    auto info = Utility::loadFromJson<content::UpdateInfo>(files.at("Server/updateInfo.json"));
    auto list = Utility::loadFromJson<content::Versions>(files.at("Server/versions.json"));
    ASSERT_TRUE(info && list);
    std::set<std::string> expected = {"Server/updateInfo.json.sig", "Server/versions.json.sig",
                                      "Server/" + info->file + ".sig"};
    for (const auto& version : list->versions()) expected.insert("Server/" + version->file + ".sig");
    // Comparing whole sets catches a missing signature as well as one beside a file that should
    // have none.
    EXPECT_EQ(signatures, expected) << "nothing in the package, no bundle";
    for (const auto& signature : signatures) {
        // Cuts the four characters of ".sig" to get the signed file's path. at() throws if a
        // signature has no file beside it.
        const std::string& signedBytes = files.at(signature.substr(0, signature.size() - 4));
        auto parsed = ContentSignature::parse(files.at(signature));
        ASSERT_TRUE(parsed) << signature;
        EXPECT_TRUE(key.publicKey().verifies(signedBytes, parsed->bytes)) << signature;
    }

    EXPECT_EQ(info->sha256, sha256(files.at("Server/" + info->file)));
    for (const auto& version : list->versions()) {
        EXPECT_EQ(version->sha256, sha256(files.at("Server/" + version->file)));
        auto manifest = Utility::loadFromJson<content::Manifest>(files.at("Server/" + version->file));
        for (const auto& bundle : manifest->manifestBundles())
            EXPECT_EQ(bundle.sha256, sha256(files.at("Server/" + bundle.file))) << bundle.file;
    }
    // The package's copy carries no signature, but equal bytes mean that it holds the same SHA-256
    // values.
    EXPECT_EQ(files.at("Bundles/taptap/versions.json"), files.at("Server/versions.json"));

    auto param = Utility::loadFromJson<content::LauncherParam>(files.at("Resources/LauncherParam.json"));
    ASSERT_TRUE(param);
    EXPECT_EQ(param->channel, "taptap");
    EXPECT_EQ(param->publisherKeys, std::vector<std::string>{key.publicKey().text()});

    // Signatures are deterministic: the same sources and key give the same bytes.
    ASSERT_TRUE(packSigned(root_ / "again").ok);
    // The maps hold paths relative to the output folder, so this also shows that the folder's own
    // name does not get into any file.
    EXPECT_EQ(readFolder(root_ / "again"), files);
}

TEST_F(SignedPack, AnUnsignedPackHasNoSignatureNoSha256AndNoLauncherParameters) {
    ASSERT_TRUE(pack().ok);
    for (const auto& [path, bytes] : readFolder(output())) {
        EXPECT_FALSE(path.ends_with(".sig")) << path;
        EXPECT_FALSE(path.starts_with("Resources/")) << path;
        if (path.ends_with(".json")) {
            // The field must be left out altogether, since even an empty value would leave its
            // name in the text.
            EXPECT_EQ(bytes.find("sha256"), std::string::npos) << path;
        }
    }
}

TEST_F(SignedPack, KeysOfTheDescriptionAreTrustedBesideTheSigningKey) {
    SigningKey next = *SigningKey::generate();
    addToDescription(R"( "publisherKeys": [")" + next.publicKey().text() + R"(", ")" + key.publicKey().text() + R"("],)");
    ASSERT_TRUE(packSigned(output()).ok);
    auto param = Utility::loadFromJson<content::LauncherParam>(readBytes(output() / "Resources/LauncherParam.json"));
    // The description lists next before key, yet the signing key comes first, and naming it in
    // both places does not list it twice.
    EXPECT_EQ(param->publisherKeys, (std::vector<std::string>{key.publicKey().text(), next.publicKey().text()}));

    // Unsigned, the application still trusts them (its content is signed elsewhere).
    ASSERT_TRUE(packInto(root_ / "unsigned").ok);
    param = Utility::loadFromJson<content::LauncherParam>(readBytes(root_ / "unsigned/Resources/LauncherParam.json"));
    // Without a signing key the order of the description is kept.
    EXPECT_EQ(param->publisherKeys, (std::vector<std::string>{next.publicKey().text(), key.publicKey().text()}));
    EXPECT_FALSE(fs::exists(root_ / "unsigned/Server/updateInfo.json.sig"));
}

TEST_F(SignedPack, BadKeysFailThePackWithTheirPlace) {
    // This local hides the method of the same name, which is why the code below writes
    // this->keyFile().
    const std::string keyFile = this->keyFile().string();
    // The error is compared as an ending, so text may precede it. The cases with a bad description
    // use a valid key file, which leaves the description as the one cause of failure. In the last
    // case, substr(8) drops the eight characters of "ed25519:".
    struct Case {
        const char* name;
        std::string keyBytes;  // empty: no key file
        std::string descriptionKeys;
        std::string error;
    } cases[] = {
        {"missing key file", "", "", keyFile + ": the signing key is missing"},
        {"not a key", "hello", "", keyFile + ": not an unencrypted private key in PEM form (gamehost keygen makes one)"},
        {"public key given", key.publicKey().text(), "",
         keyFile + ": not an unencrypted private key in PEM form (gamehost keygen makes one)"},
        {"bad description key", key.pem(), R"( "publisherKeys": ["ed25519:12"],)",
         "pack.json: publisherKeys[0]: a publisher key is \"ed25519:\" and 64 hexadecimal digits"},
        {"description key without prefix", key.pem(), R"( "publisherKeys": [")" + key.publicKey().text().substr(8) + R"("],)",
         "pack.json: publisherKeys[0]: a publisher key starts with \"ed25519:\""},
    };
    const std::string description = readBytes(source() / "pack.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the original description first, so that one case's keys do not pile up on the
        // next.
        writeBytes(source() / "pack.json", description);
        if (!c.descriptionKeys.empty()) addToDescription(c.descriptionKeys);
        // The constructor has already written a valid key, so it must go before the missing-key
        // case can mean anything.
        fs::remove(this->keyFile());
        if (!c.keyBytes.empty()) writeBytes(this->keyFile(), c.keyBytes);
        PackResult result = packSigned(output());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.ends_with(c.error)) << result.error;
        // No case succeeds, so the folder must still be absent after each one: a failed pack
        // leaves no output behind.
        EXPECT_FALSE(fs::exists(output()));
    }
}

}  // namespace
}  // namespace pack::testing
