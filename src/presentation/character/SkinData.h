#pragma once
// What a character wants of one part, kept across changes of the part's object: the
// visibility code (1 and 3 show, 0 and 2 hide, other codes are kept but change nothing),
// the main colour and the material slot it goes to, and a part address waiting to be put on.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "resource/handle/AutoRes.h"

namespace presentation {

struct SkinData {
    std::shared_ptr<resource::AutoRes> autoRes;  // unused by the skin system itself
    int32_t visible = 1;
    engine::Color color{1, 1, 1, 1};
    int32_t colorIndex = 0;
    std::string newPart;
};

}  // namespace presentation
