#include "content/trust/SigningKey.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace content::trust {
namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using PkeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;

// Never asks for a pass phrase (OpenSSL's default would prompt on the terminal).
int noPassphrase(char*, int, int, void*) { return 0; }

template <class T>
std::optional<T> fail(std::string* error, const char* why) {
    ERR_clear_error();
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

struct SigningKey::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

SigningKey::SigningKey(std::unique_ptr<Key> key) : key_(std::move(key)) {}
SigningKey::~SigningKey() = default;
SigningKey::SigningKey(SigningKey&&) noexcept = default;
SigningKey& SigningKey::operator=(SigningKey&&) noexcept = default;

std::optional<SigningKey> SigningKey::generate(std::string* error) {
    PkeyContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    auto key = std::make_unique<Key>();
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &key->pkey) != 1)
        return fail<SigningKey>(error, "libcrypto could not make an Ed25519 key");
    return SigningKey(std::move(key));
}

std::optional<SigningKey> SigningKey::fromPem(std::string_view pem, std::string* error) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    auto key = std::make_unique<Key>();
    if (bio) key->pkey = PEM_read_bio_PrivateKey(bio.get(), nullptr, &noPassphrase, nullptr);
    if (!key->pkey) return fail<SigningKey>(error, "not an unencrypted private key in PEM form");
    if (EVP_PKEY_id(key->pkey) != EVP_PKEY_ED25519) return fail<SigningKey>(error, "not an Ed25519 key");
    return SigningKey(std::move(key));
}

std::string SigningKey::pem() const {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key_->pkey, nullptr, nullptr, 0, nullptr, nullptr) != 1) return {};
    char* data = nullptr;
    long length = BIO_get_mem_data(bio.get(), &data);
    std::string text(data, static_cast<size_t>(length));
    OPENSSL_cleanse(data, static_cast<size_t>(length));
    return text;
}

PublisherKey SigningKey::publicKey() const {
    PublisherKey::Bytes bytes{};
    size_t length = bytes.size();
    EVP_PKEY_get_raw_public_key(key_->pkey, bytes.data(), &length);
    return PublisherKey(bytes);
}

std::optional<ContentSignature> SigningKey::sign(std::string_view message) const {
    ContentSignature signature;
    MdContext context(EVP_MD_CTX_new());
    size_t length = signature.bytes.size();
    // Ed25519 hashes the message itself: no digest is named.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->pkey) != 1 ||
        EVP_DigestSign(context.get(), signature.bytes.data(), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
        return fail<ContentSignature>(nullptr, "");
    return signature;
}

}  // namespace content::trust
