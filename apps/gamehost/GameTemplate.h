#pragma once
// The game tree that `gamehost new DIR` writes: the smallest game in the layout that both
// `gamehost run --simulate DIR` and `gamehost pack DIR OUT` take as it is.
#include <string>
#include <vector>

namespace gamehost {

struct TemplateFile {
    const char* path;  // below the game's folder
    const char* text;
};

const std::vector<TemplateFile>& gameTemplate();

}  // namespace gamehost
