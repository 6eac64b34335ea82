// The script API as JSON, for tools that check or index it.
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>

#include "bridge/ApiRegistry.h"

namespace bridge {
namespace {

// These are keys for tools, so they are single words and differ in places from the listing's
// kindName, for example staticClass against "static class".
const char* kindKey(ApiEntry::Kind kind) {
    switch (kind) {
        case ApiEntry::Kind::Module: return "module";
        case ApiEntry::Kind::StaticClass: return "staticClass";
        case ApiEntry::Kind::Class: return "class";
        case ApiEntry::Kind::Enum: return "enum";
        case ApiEntry::Kind::Interface: return "interface";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new kind is not handled.
    return "";
}

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Passing the length lets a value contain a zero byte without being cut off there.
void field(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// Empty parts are still written, as [] for the parameters and "" for the result, so a reader finds
// the same keys in every signature.
void writeSignature(Writer& w, const Signature& signature) {
    w.StartObject();
    w.Key("params");
    w.StartArray();
    for (const auto& param : signature.params) {
        w.StartObject();
        field(w, "name", param.name);
        field(w, "type", param.type);
        w.EndObject();
    }
    w.EndArray();
    field(w, "result", signature.result);
    w.EndObject();
}

void writeMember(Writer& w, const ApiMember& member) {
    w.StartObject();
    field(w, "kind", memberKindName(member.kind));
    field(w, "name", member.name);
    w.Key("writable");
    w.Bool(member.writable);
    w.Key("signatures");
    w.StartArray();
    // The signature sources run at this point, so class names appear as they stand when the
    // listing is made.
    for (const auto& signature : member.signatures()) writeSignature(w, signature);
    w.EndArray();
    w.EndObject();
}

}  // namespace

void ApiRegistry::printJson(std::ostream& out) const {
    // Sorting pointers leaves entries_ in registration order, which writeAnnotations uses.
    std::vector<const ApiEntry*> sorted;
    for (const auto& e : entries_) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->fullName < b->fullName; });
    rapidjson::StringBuffer buffer;
    // The writer keeps a reference to the buffer, so the buffer must be declared first and outlive
    // it.
    Writer w(buffer);
    w.StartObject();
    w.Key("entries");
    w.StartArray();
    for (const ApiEntry* e : sorted) {
        w.StartObject();
        field(w, "kind", kindKey(e->kind));
        field(w, "name", e->fullName);
        field(w, "base", e->base);
        w.Key("members");
        w.StartArray();
        for (const auto& member : e->members) writeMember(w, member);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    // The document is built whole in memory before the stream receives any of it.
    out << buffer.GetString() << "\n";
}

}  // namespace bridge
