/*
 * Records what the bindings expose and writes it out in two forms. Binders obtain an ApiEntry
 * through entry and its members are listed there with their overloads. print gives a sorted
 * plain-text listing, while writeAnnotations produces Lua stub files for editor completion,
 * grouped by top-level name. Both read the same entries and change nothing in the registry.
 */
#include "script/bridge/ApiRegistry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace bridge {
namespace {

std::string join(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string signatureText(const Signature& s) {
    std::string text = s.paramsText();
    if (!s.result.empty()) text += ": " + s.result;
    return text;
}

// Without a default case the compiler can warn about a kind that is not handled; the empty text is
// reached only by a value outside the enum.
const char* kindName(ApiEntry::Kind kind) {
    switch (kind) {
        case ApiEntry::Kind::Module: return "module";
        case ApiEntry::Kind::StaticClass: return "static class";
        case ApiEntry::Kind::Class: return "class";
        case ApiEntry::Kind::Enum: return "enum";
    }
    return "";
}

const char* memberKindName(ApiMember::Kind kind) {
    switch (kind) {
        case ApiMember::Kind::Method: return "method";
        case ApiMember::Kind::StaticMethod: return "function";
        case ApiMember::Kind::Constructor: return "constructor";
        case ApiMember::Kind::Property: return "property";
        case ApiMember::Kind::StaticProperty: return "variable";
        case ApiMember::Kind::Constant: return "constant";
        case ApiMember::Kind::Metamethod: return "metamethod";
    }
    return "";
}

// Lua language-server type names for our signature types.
std::string annotationType(std::string type) {
    if (type == "any" || type == "...") return "any";
    return type;
}

// One stub per function, for its first overload; the others are @overload lines above it.
void writeFunctionStub(std::ostream& out, const std::string& owner, const ApiMember& m, bool method) {
    if (m.overloads.empty()) return;
    const auto& s = m.overloads.front();
    // Member overloads list the receiver first; the stub uses ':' instead.
    size_t skip = method && !s.params.empty() ? 1 : 0;
    std::vector<std::string> names;
    for (size_t p = skip; p < s.params.size(); ++p) {
        std::string name = s.params[p] == "..." ? "..." : "p" + std::to_string(p - skip + 1);
        // A variadic parameter stays "..." in the argument list and gets no @param line.
        if (name != "...") out << "---@param " << name << " " << annotationType(s.params[p]) << "\n";
        names.push_back(name);
    }
    if (!s.result.empty()) out << "---@return " << annotationType(s.result) << "\n";
    out << "function " << owner << (method ? ":" : ".") << m.name << "(" << join(names, ", ") << ") end\n\n";
}

}  // namespace

ApiRegistry& ApiRegistry::instance() {
    static ApiRegistry registry;
    return registry;
}

// Finds or creates the entry, so a class can be extended from several places. The first
// registration decides: for a name already known, the kind and base given here are ignored.
ApiEntry& ApiRegistry::entry(ApiEntry::Kind kind, const std::string& fullName, const std::string& base) {
    for (auto& e : entries_)
        if (e.fullName == fullName) return e;
    entries_.push_back({kind, fullName, base, {}});
    return entries_.back();
}

const ApiEntry* ApiRegistry::find(const std::string& fullName) const {
    for (const auto& e : entries_)
        if (e.fullName == fullName) return &e;
    return nullptr;
}

void ApiRegistry::print(std::ostream& out) const {
    // Sorts pointers, which leaves the registry in registration order for writeAnnotations.
    std::vector<const ApiEntry*> sorted;
    for (const auto& e : entries_) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->fullName < b->fullName; });
    for (const ApiEntry* e : sorted) {
        // A module that only groups classes has nothing of its own to show; the classes carry its
        // name in theirs.
        if (e->kind == ApiEntry::Kind::Module && e->members.empty()) continue;
        out << kindName(e->kind) << " " << e->fullName;
        if (!e->base.empty()) out << " : " << e->base;
        out << "\n";
        for (const auto& m : e->members) {
            out << "  " << memberKindName(m.kind) << " " << m.name;
            if (m.kind == ApiMember::Kind::Property || m.kind == ApiMember::Kind::StaticProperty ||
                m.kind == ApiMember::Kind::Constant) {
                // For properties and constants the type is stored as the result of the first
                // overload.
                if (!m.overloads.empty()) out << ": " << m.overloads.front().result;
                out << (m.writable ? " (read/write)" : " (read-only)");
                out << "\n";
                continue;
            }
            // Further overloads line up under the first one.
            std::string indent(2 + std::string(memberKindName(m.kind)).size() + 1 + m.name.size(), ' ');
            for (size_t i = 0; i < m.overloads.size(); ++i)
                out << (i ? "\n" + indent : "") << signatureText(m.overloads[i]);
            out << "\n";
        }
    }
}

// Returns the paths of the files in order of their top-level name, since the map is sorted by it.
std::vector<std::string> ApiRegistry::writeAnnotations(const std::string& directory) const {
    namespace fs = std::filesystem;
    fs::create_directories(directory);
    std::map<std::string, std::vector<const ApiEntry*>> byFile;
    for (const auto& e : entries_) {
        // The part before the first dot picks the file: Engine.Transform goes to Engine.lua. A
        // name without a dot goes to globals.lua, except a module, which shares the file of its
        // own classes, so Engine itself also lands in Engine.lua.
        auto dot = e.fullName.find('.');
        std::string top = dot == std::string::npos ? "globals" : e.fullName.substr(0, dot);
        if (dot == std::string::npos && e.kind == ApiEntry::Kind::Module) top = e.fullName;
        byFile[top].push_back(&e);
    }
    std::vector<std::string> files;
    for (const auto& [top, entries] : byFile) {
        fs::path path = fs::path(directory) / (top + ".lua");
        std::ofstream out(path);
        out << "---@meta\n-- Generated by `gamehost api --annotations`: the host API for editor completion.\n\n";
        for (const ApiEntry* e : entries) {
            if (e->kind == ApiEntry::Kind::Module) {
                // Written as "or {}" so that a table already present under this name is kept.
                out << e->fullName << " = " << e->fullName << " or {}\n\n";
                continue;
            }
            out << "---@class " << e->fullName;
            if (!e->base.empty()) out << " : " << e->base;
            out << "\n";
            // Members take two passes because @field lines belong to the @class block and must
            // come before the table assignment, while functions need the table to exist.
            // Metamethods match neither pass and appear only in print.
            for (const auto& m : e->members) {
                if (m.kind == ApiMember::Kind::Property || m.kind == ApiMember::Kind::StaticProperty ||
                    m.kind == ApiMember::Kind::Constant) {
                    std::string type = m.overloads.empty() ? "any" : annotationType(m.overloads.front().result);
                    out << "---@field " << m.name << " " << type << (m.writable ? "" : " read-only") << "\n";
                }
            }
            out << e->fullName << " = {}\n\n";
            for (const auto& m : e->members) {
                if (m.kind == ApiMember::Kind::Method || m.kind == ApiMember::Kind::StaticMethod ||
                    m.kind == ApiMember::Kind::Constructor) {
                    // Starts at 1 because overload 0 becomes the stub itself. These lines have to
                    // stand directly above that stub to be attached to it.
                    for (size_t i = 1; i < m.overloads.size(); ++i) {
                        const auto& s = m.overloads[i];
                        // Drops the receiver as the stub does, so a method overload taking
                        // Engine.Transform and number reads "fun(p1: number)".
                        size_t skip = m.kind == ApiMember::Kind::Method && !s.params.empty() ? 1 : 0;
                        std::vector<std::string> params;
                        for (size_t p = skip; p < s.params.size(); ++p)
                            params.push_back("p" + std::to_string(p - skip + 1) + ": " + annotationType(s.params[p]));
                        out << "---@overload fun(" << join(params, ", ") << ")"
                            << (s.result.empty() ? "" : ": " + annotationType(s.result)) << "\n";
                    }
                    writeFunctionStub(out, e->fullName, m, m.kind == ApiMember::Kind::Method);
                }
            }
        }
        files.push_back(path.string());
    }
    return files;
}

}  // namespace bridge
