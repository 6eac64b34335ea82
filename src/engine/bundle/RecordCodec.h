#pragma once
// Binary forms of the records (docs/BUNDLE_FORMAT.md, "Records"). Decoding takes hostile
// bytes: every count is checked against what is left, every value against its range, and
// a tree is checked for shape (parents first, bounded depth) before anything is built.
// Failures give a short reason ("truncated", "bad parent of object 3"...).
#include <string>
#include <string_view>

#include "engine/bundle/Records.h"

namespace engine {

enum class TreeShape { Template, Scene };

std::string encodeObjectTree(const ObjectTreeRecord& tree);
std::string encodeDataRecord(const DataRecord& record);

// True and `out` filled, or false and `error` set.
bool decodeObjectTree(std::string_view bytes, TreeShape shape, ObjectTreeRecord& out, std::string& error);
bool decodeDataRecord(std::string_view bytes, DataRecord& out, std::string& error);

// Empty when the tree can be stored and built; otherwise the reason. The writer checks
// before encoding and the decoder after decoding, with the same rules.
std::string validateObjectTree(const ObjectTreeRecord& tree, TreeShape shape);
std::string validateDataRecord(const DataRecord& record);

}  // namespace engine
