#pragma once
// What is bound for the scripts: every module, class, enum and member with its Lua
// signatures. `gamehost api` prints it; the annotation writer turns it into Lua
// language-server stubs for editor completion.
#include <ostream>
#include <string>
#include <vector>

#include "script/bridge/Invoke.h"

namespace bridge {

struct ApiMember {
    enum class Kind { Method, StaticMethod, Constructor, Property, StaticProperty, Constant, Metamethod };
    Kind kind;
    std::string name;
    std::vector<Signature> overloads;  // methods: one per overload; properties: the getter's
    bool writable = false;
};

struct ApiEntry {
    enum class Kind { Module, StaticClass, Class, Enum };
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
    const std::vector<ApiEntry>& entries() const { return entries_; }
    const ApiEntry* find(const std::string& fullName) const;

    void print(std::ostream& out) const;
    // Writes one annotation file per top-level module (and one for globals); returns the files.
    std::vector<std::string> writeAnnotations(const std::string& directory) const;

private:
    std::vector<ApiEntry> entries_;
};

}  // namespace bridge
