// The facade's text cipher: AES in ECB mode with PKCS#7 padding, Base64 outside. ECB is what
// the game's stored texts were written with; it hides nothing of repeated blocks.
#include <openssl/evp.h>

#include <memory>

#include "engine/log/Log.h"
#include "platform/facade/VelaSdkInterface.h"
#include "util/text/Base64.h"

namespace platform {
namespace {

// Carries the reason for a refusal from the helpers up to logged(), which ends it there.
struct CipherFailure {
    std::string description;
};

// The length counts bytes, not characters, and alone picks the variant: 16 bytes give AES-128, 24
// AES-192 and 32 AES-256.
const EVP_CIPHER* cipherFor(const std::string& key) {
    switch (key.size()) {
        case 16: return EVP_aes_128_ecb();
        case 24: return EVP_aes_192_ecb();
        case 32: return EVP_aes_256_ecb();
        default:
            throw CipherFailure{"the key has " + std::to_string(key.size()) +
                                " bytes; an AES key has 16, 24 or 32"};
    }
}

// The vector has to be present but has no effect on the result: ECB takes none, and run() is not
// given it.
void checkArguments(const std::string& input, const std::string& key, const std::string& iv, const char* inputName) {
    if (input.empty()) throw CipherFailure{std::string("the ") + inputName + " is empty"};
    if (key.empty()) throw CipherFailure{"the key is empty"};
    if (iv.empty()) throw CipherFailure{"the initialization vector is empty"};
}

std::string run(const std::string& input, const std::string& key, bool encrypt) {
    const EVP_CIPHER* cipher = cipherFor(key);
    // The deleter frees the context on every way out, the throws below included.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context) throw CipherFailure{"no cipher context"};
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
        throw CipherFailure{"the cipher did not start"};
    // With padding on, encryption adds 1 to 16 bytes: 5 bytes of text become 16, and 16 become 32.
    EVP_CIPHER_CTX_set_padding(context.get(), 1);
    // One block more than the input is the most that either direction can need.
    std::string output(input.size() + EVP_CIPHER_block_size(cipher), '\0');
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        throw CipherFailure{"the cipher failed"};
    // The last block goes behind what the update wrote. For 20 bytes of text the update writes 16
    // and this call 16, so 32 of the 36 bytes are kept. When decrypting, the padding is checked
    // here, which is where a wrong key usually shows.
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        throw CipherFailure{encrypt ? "the cipher failed" : "the padding is invalid (wrong key or damaged text)"};
    output.resize(static_cast<size_t>(written + last));
    return output;
}

// Turns a CipherFailure into a logged error and an empty result, so callers test the optional.
// Other exceptions pass through.
template <class F>
std::optional<std::string> logged(const char* operation, F&& body) {
    try {
        return body();
    } catch (const CipherFailure& failure) {
        engine::Log::error(std::string(operation) + ": " + failure.description);
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> VelaSdkInterface::AesEncryptor_Base64(const std::string& encryptStr, const std::string& key,
                                                                  const std::string& iv) {
    return logged("AesEncryptor_Base64", [&] {
        checkArguments(encryptStr, key, iv, "plain text");
        return util::base64Encode(run(encryptStr, key, true));
    });
}

std::optional<std::string> VelaSdkInterface::AesDecryptor_Base64(const std::string& decryptStr, const std::string& key,
                                                                  const std::string& iv) {
    return logged("AesDecryptor_Base64", [&] {
        checkArguments(decryptStr, key, iv, "cipher text");
        std::string reason;
        auto bytes = util::base64Decode(decryptStr, &reason);
        if (!bytes) throw CipherFailure{"the text is not Base64: " + reason};
        // checkArguments() saw only the Base64 text; the decoded bytes need their own check, or
        // the failure would be blamed on the padding.
        if (bytes->empty()) throw CipherFailure{"the cipher text is empty"};
        std::string plain = run(*bytes, key, false);
        // A leading byte-order mark is not part of the text.
        if (plain.rfind("\xEF\xBB\xBF", 0) == 0) plain.erase(0, 3);
        return plain;
    });
}

}  // namespace platform
