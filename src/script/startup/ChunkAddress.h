#pragma once
// Maps a chunk name that the bridge asks for to the content address of its compiled
// script asset: ensure ".lua", turn "\" into "/", prefix the script directory, then
// replace every ".lua" by ".bytes" (so main.lua.lua becomes main.bytes.bytes).
#include <string>

namespace script {

std::string chunkAddress(const std::string& luaPath, std::string chunkName);

}  // namespace script
