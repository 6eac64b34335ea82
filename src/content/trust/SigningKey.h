#pragma once
// The publisher's private Ed25519 key: made by `gamehost keygen`, read by `gamehost pack
// --sign-key` to sign catalogue files. Its file form is the standard unencrypted PKCS#8 PEM
// ("-----BEGIN PRIVATE KEY-----"), which OpenSSL's own tools read too. The key is the root
// of trust of signed content: it is never logged or printed, and the PEM text this class
// hands out is the caller's to keep secret.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/trust/ContentSignature.h"
#include "content/trust/PublisherKey.h"

namespace content::trust {

class SigningKey {
public:
    // A fresh key pair from the system's random source; none (with `error`) when libcrypto fails.
    static std::optional<SigningKey> generate(std::string* error = nullptr);
    // An Ed25519 private key in PEM; an encrypted key, another kind of key or anything else
    // fails with `error` (which never quotes the text).
    static std::optional<SigningKey> fromPem(std::string_view pem, std::string* error = nullptr);

    std::string pem() const;
    PublisherKey publicKey() const;
    // None when libcrypto fails.
    std::optional<ContentSignature> sign(std::string_view message) const;

    ~SigningKey();
    SigningKey(SigningKey&&) noexcept;
    SigningKey& operator=(SigningKey&&) noexcept;

private:
    struct Key;
    explicit SigningKey(std::unique_ptr<Key> key);
    std::unique_ptr<Key> key_;
};

}  // namespace content::trust
