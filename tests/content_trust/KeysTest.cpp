// Publisher key pairs, their text forms and the signatures they make and check.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "content/trust/ContentSignature.h"
#include "content/trust/SigningKey.h"

namespace content::trust {
namespace {

SigningKey freshKey() {
    auto key = SigningKey::generate();
    EXPECT_TRUE(key);
    return std::move(*key);
}

TEST(Keys, ASignatureVerifiesForItsKeyAndExactlyItsBytes) {
    SigningKey key = freshKey();
    SigningKey other = freshKey();
    const std::string message = R"({"file":"versions_1.0.2.json","hash":"abc","size":12})";
    auto signature = key.sign(message);
    ASSERT_TRUE(signature);
    EXPECT_TRUE(key.publicKey().verifies(message, signature->bytes));
    EXPECT_FALSE(other.publicKey().verifies(message, signature->bytes));
    EXPECT_FALSE(key.publicKey().verifies(message + " ", signature->bytes));
    std::string flipped = message;
    flipped[10] ^= 1;
    EXPECT_FALSE(key.publicKey().verifies(flipped, signature->bytes));
    auto bent = *signature;
    bent.bytes[0] ^= 1;
    EXPECT_FALSE(key.publicKey().verifies(message, bent.bytes));
    EXPECT_FALSE(key.publicKey() == other.publicKey());
}

TEST(Keys, ThePemFormKeepsTheKeyAndSignaturesAreDeterministic) {
    SigningKey key = freshKey();
    std::string pem = key.pem();
    EXPECT_TRUE(pem.starts_with("-----BEGIN PRIVATE KEY-----\n")) << "unencrypted PKCS#8";
    auto again = SigningKey::fromPem(pem);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->publicKey(), key.publicKey());
    EXPECT_EQ(again->sign("same bytes")->text(), key.sign("same bytes")->text());  // packs stay byte for byte
}

TEST(Keys, OnlyAnUnencryptedEd25519PrivateKeyIsASigningKey) {
    // An encrypted key (read without a prompt for its pass phrase) and keys of other kinds.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ed(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ec(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free);
    auto pemOf = [](EVP_PKEY* key, const EVP_CIPHER* cipher) {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        char pass[] = "secret";
        PEM_write_bio_PrivateKey(bio.get(), key, cipher, cipher ? reinterpret_cast<unsigned char*>(pass) : nullptr,
                                 cipher ? 6 : 0, nullptr, nullptr);
        char* data = nullptr;
        long length = BIO_get_mem_data(bio.get(), &data);
        return std::string(data, static_cast<size_t>(length));
    };
    SigningKey key = freshKey();
    struct Case {
        const char* name;
        std::string pem;
        std::string error;
    } cases[] = {
        {"encrypted", pemOf(ed.get(), EVP_aes_256_cbc()), "not an unencrypted private key in PEM form"},
        {"another kind", pemOf(ec.get(), nullptr), "not an Ed25519 key"},
        {"public half only", key.publicKey().text(), "not an unencrypted private key in PEM form"},
        {"truncated", key.pem().substr(0, 60), "not an unencrypted private key in PEM form"},
        {"empty", "", "not an unencrypted private key in PEM form"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(SigningKey::fromPem(c.pem, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(Keys, TextForms) {
    SigningKey key = freshKey();
    const std::string text = key.publicKey().text();
    ASSERT_EQ(text.size(), 8u + 64u);
    EXPECT_TRUE(text.starts_with("ed25519:"));
    struct KeyCase {
        std::string text;
        bool valid;
    } keys[] = {
        {text, true},
        {"  " + text + "\n", true},
        {text.substr(8), false},                 // no prefix: a bare SHA-256 looks the same
        {text.substr(0, text.size() - 1), false},
        {text + "0", false},
        {"ed25519:" + std::string(64, 'g'), false},
        {"rsa:" + text.substr(8), false},
        {"", false},
    };
    for (const auto& c : keys) {
        SCOPED_TRACE(c.text);
        auto parsed = PublisherKey::parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid);
        if (parsed) {
            EXPECT_EQ(*parsed, key.publicKey());
        }
    }

    const std::string signature = key.sign("bytes")->text();
    ASSERT_EQ(signature.size(), 129u);
    EXPECT_EQ(signature.back(), '\n');
    struct SignatureCase {
        const char* name;
        std::string text;
        bool valid;
    } signatures[] = {
        {"as written", signature, true},
        {"no line break", signature.substr(0, 128), true},
        {"CRLF", signature.substr(0, 128) + "\r\n", true},
        {"truncated", signature.substr(0, 127), false},
        {"half", signature.substr(0, 64), false},
        {"one digit more", signature.substr(0, 128) + "0\n", false},
        {"leading blank", " " + signature, false},
        {"not hexadecimal", std::string(127, 'a') + "z", false},
        {"empty", "", false},
    };
    for (const auto& c : signatures) {
        SCOPED_TRACE(c.name);
        auto parsed = ContentSignature::parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid);
        if (parsed) {
            EXPECT_EQ(parsed->text(), signature);
        }
    }
}

}  // namespace
}  // namespace content::trust
