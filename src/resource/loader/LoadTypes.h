#pragma once
// Which addresses the loader reads as plain assets rather than instantiating: those whose
// extension (the text after the last ".", or the whole address when it has none) is in a
// fixed set. Comparison is exact and case-sensitive.
#include <string>
#include <string_view>
#include <vector>

namespace resource {

class LoadTypes {
public:
    // The set in the order it is built: "bytes", "png", "json", "txt", "shadervariants",
    // "controller", "wav", "mp3", "mp4", "mat", "playable", "xml", "asset".
    static const std::vector<std::string>& extensions();
    static bool isLoadOnly(std::string_view address);
    static std::string_view extensionOf(std::string_view address);
};

}  // namespace resource
