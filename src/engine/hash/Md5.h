#pragma once
// MD5 digests through libcrypto, as the content catalogue writes them: 32 lower-case
// hexadecimal digits (engine::Digest of kind Md5). A digest that libcrypto failed to make is
// the empty text, so that it never matches a real one.
#include "engine/hash/Digest.h"

namespace engine {

class Md5 : public Digest {
public:
    Md5() : Digest(Kind::Md5) {}

    // The digest of a whole file: Digest::ofFile of kind Md5.
    static std::string ofFile(const std::string& path, std::string& failure, const std::atomic<bool>* stop = nullptr) {
        return Digest::ofFile(Kind::Md5, path, failure, stop);
    }
};

}  // namespace engine
