/*
 * Converts a publisher key between its text form and its 32 bytes, and checks Ed25519 signatures
 * through OpenSSL. The OpenSSL objects are built anew for each check, so a key object holds
 * nothing but its bytes.
 */
#include "content/trust/PublisherKey.h"

#include <memory>

#include <openssl/evp.h>

#include "content/config/Utility.h"
#include "content/trust/HexText.h"

namespace content::trust {
namespace {

std::string_view trimmed(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<PublisherKey> PublisherKey::parse(std::string_view text, std::string* error) {
    text = trimmed(text);
    auto fail = [error](const char* why) -> std::optional<PublisherKey> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The prefix has to match in lower case, while fromHex takes digits of either case. A full key
    // is 8 + 64 = 72 characters after trimming; one digit fewer fails the length test.
    if (!text.starts_with(publisherKeyPrefix)) return fail("a publisher key starts with \"ed25519:\"");
    auto bytes = fromHex<kSize>(text.substr(publisherKeyPrefix.size()));
    if (!bytes) return fail("a publisher key is \"ed25519:\" and 64 hexadecimal digits");
    return PublisherKey(*bytes);
}

std::string PublisherKey::text() const { return std::string(publisherKeyPrefix) + Utility::toHash(bytes_); }

bool PublisherKey::verifies(std::string_view message, const std::array<uint8_t, 64>& signature) const {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes_.data(), bytes_.size()), &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context) return false;
    // Ed25519 hashes the message itself: no digest is named.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means a match. A mismatch gives 0 and other errors may give a negative value, so a
    // test for non-zero would accept those errors.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace content::trust
