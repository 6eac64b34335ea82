/*
 * Decides whether an address is load-only by searching for the text after its last dot in a list
 * built once, on first use.
 */
#include "resource/loader/LoadTypes.h"

#include <algorithm>

namespace resource {

const std::vector<std::string>& LoadTypes::extensions() {
    static const std::vector<std::string> set = {"bytes", "png",        "json", "txt", "shadervariants",
                                                 "controller", "wav",   "mp3",  "mp4", "mat",
                                                 "playable",   "xml",   "asset"};
    return set;
}

std::string_view LoadTypes::extensionOf(std::string_view address) {
    size_t dot = address.rfind('.');
    // The result is a view into the address, which must outlive it. "a.b/c" gives "b/c", since
    // slashes are not looked at.
    return dot == std::string_view::npos ? address : address.substr(dot + 1);
}

bool LoadTypes::isLoadOnly(std::string_view address) {
    const auto& set = extensions();
    std::string_view extension = extensionOf(address);
    return std::find(set.begin(), set.end(), extension) != set.end();
}

}  // namespace resource
