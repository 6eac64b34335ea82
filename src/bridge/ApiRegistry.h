#pragma once
// What is bound for the scripts: every module, class, enum and member with its Lua
// signatures. `gamehost api` prints it; the annotation writer turns it into Lua
// language-server stubs for editor completion.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "bridge/Signature.h"

namespace bridge {

// A signature as it is when the API is listed: a class's Lua name is final only once every
// class is bound, so signatures are read then rather than at bind time.
using SignatureSource = std::function<Signature()>;

inline SignatureSource fixedSignature(Signature signature) {
    return [signature = std::move(signature)] { return signature; };
}

struct ApiMember {
    enum class Kind { Method, StaticMethod, Constructor, Property, StaticProperty, Constant, Metamethod, Callback };
    Kind kind;
    std::string name;
    std::vector<SignatureSource> overloads;  // methods: one per overload; properties: the getter's
    bool writable = false;

    std::vector<Signature> signatures() const;
};

// The kind's word in the listing and in its JSON form ("method", "function", ...).
const char* memberKindName(ApiMember::Kind kind);

struct ApiEntry {
    // Interface: a table the scripts make and the host calls (the game table).
    enum class Kind { Module, StaticClass, Class, Enum, Interface };
    Kind kind;
    std::string fullName;
    std::string base;  // full name of the bound base class
    std::vector<ApiMember> members;
};

class ApiRegistry {
public:
    static ApiRegistry& instance();

    void clear() { entries_.clear(); }
    ApiEntry& entry(ApiEntry::Kind kind, const std::string& fullName, const std::string& base = "");
    // Adds what the host registers without the binder: `signature` as parseSignature reads it.
    void describe(const std::string& fullName, ApiEntry::Kind kind, ApiMember::Kind memberKind, const std::string& name,
                  std::string_view signature);
    const std::vector<ApiEntry>& entries() const { return entries_; }
    const ApiEntry* find(const std::string& fullName) const;
    // Sets the member of its kind and name in the entry of `fullName`, replacing an earlier
    // one (a VM started again binds it again); nothing when there is no such entry.
    void setMember(const std::string& fullName, ApiMember member);

    void print(std::ostream& out) const;
    // The same listing as one JSON object for tools (ApiJson.cpp): {"entries": [{"kind",
    // "name", "base", "members": [{"kind", "name", "writable", "signatures": [{"params":
    // [{"name", "type"}], "result"}]}]}]}, entries sorted by name.
    void printJson(std::ostream& out) const;
    // Writes one annotation file per top-level module (and one for globals); returns the files.
    std::vector<std::string> writeAnnotations(const std::string& directory) const;

private:
    std::vector<ApiEntry> entries_;
};

}  // namespace bridge
