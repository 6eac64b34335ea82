#pragma once
// A publisher's public key: the Ed25519 key whose signatures the host accepts on catalogue
// files from the content server. Its text form, the one pasted into a build, is
// "ed25519:" followed by the 32 key bytes as 64 lower-case hexadecimal digits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace content::trust {

inline constexpr std::string_view publisherKeyPrefix = "ed25519:";

class PublisherKey {
public:
    static constexpr size_t kSize = 32;
    using Bytes = std::array<uint8_t, kSize>;

    explicit PublisherKey(const Bytes& bytes) : bytes_(bytes) {}

    // Surrounding white space is ignored; anything else that is not the text form fails
    // with `error` saying why.
    static std::optional<PublisherKey> parse(std::string_view text, std::string* error = nullptr);
    std::string text() const;
    const Bytes& bytes() const { return bytes_; }

    // Whether `signature` (64 bytes) is this key's Ed25519 signature of exactly `message`.
    bool verifies(std::string_view message, const std::array<uint8_t, 64>& signature) const;

    bool operator==(const PublisherKey&) const = default;

private:
    Bytes bytes_;
};

}  // namespace content::trust
