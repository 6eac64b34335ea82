/*
 * Picks a server's path by probing for an executable; an empty GAMEHOST_TOOLS counts as unset, and
 * the fallback is returned unprobed.
 */
#include "support/ServerProgram.h"

#include <unistd.h>

#include <cstdlib>

std::string serverProgram(const std::string& name) {
    const char* folder = std::getenv("GAMEHOST_TOOLS");
    const std::string tools = folder && *folder ? folder : GAMEHOST_TOOLS_DIR;
    const std::string unpacked = tools + "/usr/sbin/" + name;
    return ::access(unpacked.c_str(), X_OK) == 0 ? unpacked : "/usr/sbin/" + name;
}
