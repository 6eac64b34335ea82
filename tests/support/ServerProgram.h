#pragma once
// Where the tests find the servers they run (nginx, chronyd): ./dev setup unpacks them into
// the project's tools folder (.tools/, or $GAMEHOST_TOOLS) rather than installing them;
// the system's /usr/sbin is the fallback.
#include <string>

// The path of `usr/sbin/<name>` in the tools folder when it is there, else the system's.
std::string serverProgram(const std::string& name);
