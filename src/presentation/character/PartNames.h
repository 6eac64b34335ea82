#pragma once
// The part names of characters: the keys the model views and the scripts use for the parts
// a skeleton is dressed with. Part names are free text; these are the game's own.
#include <array>
#include <cstdint>
#include <string_view>

namespace presentation {

enum class ESKELETON : int32_t {
    HEAD = 0, EYE_BROW, EYE_PUPIL, EYE_WHITE, EYR, NOSE, HAND, BODY, FOOT, MOUTH, WEAPON, WEAPON2,
    HAT, EYECONTOUR, LEG, TOOTH, WEAPON3, HAIR, BEARD, CLOTHING, EYE, FACE, JEWELRY, SKIN,
};

// Indexed by ESKELETON.
inline constexpr std::array<std::string_view, 24> SKELETON = {
    "Head", "EyeBrow", "Eyepupil", "EyeWhite", "Eyr",   "Nose",     "Hand",    "Body",
    "Foot", "Mouth",   "Weapon",   "Weapon2",  "Hat",   "Eyecontour", "Leg", "Tooth",
    "Weapon3", "Hair", "Beard",    "Clothing", "Eye",   "Face",     "Jewelry", "Skin",
};

inline std::string_view partName(ESKELETON part) { return SKELETON.at(static_cast<size_t>(part)); }

// The three weapon slots.
inline bool isWeapon(std::string_view part) { return part == "Weapon" || part == "Weapon2" || part == "Weapon3"; }

}  // namespace presentation
