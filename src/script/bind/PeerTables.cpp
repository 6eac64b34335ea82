/*
 * Keeps one lookup function for the whole process, empty until setLookup installs it, and asks it
 * for each component's table.
 */
#include "script/bind/PeerTables.h"

namespace script {
namespace {

PeerTables::Lookup& lookup() {
    static PeerTables::Lookup installed;
    return installed;
}

}  // namespace

void PeerTables::setLookup(Lookup given) { lookup() = std::move(given); }

bridge::LuaTable PeerTables::of(engine::Component* component) {
    if (!component || !lookup()) return {};
    return lookup()(*component);
}

}  // namespace script
