// The annotation writer: the registry as Lua language-server stubs (---@meta files), one per
// top-level module and one for the globals.
#include <filesystem>
#include <fstream>
#include <map>

#include "bridge/ApiRegistry.h"

namespace bridge {
namespace {

// The metamethods the language server knows as operators.
const std::map<std::string, std::string>& operatorNames() {
    // Built on the first call and shared afterwards. A metamethod that is not in this map, such as
    // __eq, gets no operator line.
    static const std::map<std::string, std::string> names = {
        {"__add", "add"}, {"__sub", "sub"}, {"__mul", "mul"},       {"__div", "div"},
        {"__mod", "mod"}, {"__pow", "pow"}, {"__unm", "unm"}, {"__concat", "concat"}, {"__len", "len"},
    };
    return names;
}

std::string typeOf(const Param& p) { return p.type.empty() ? "any" : p.type; }

std::string nameOf(const Param& p, size_t position) {
    // Positions count from 0 and the made-up names from 1, so an unnamed first parameter is arg1.
    // The callers that drop a receiver do so first, which keeps the numbering on the visible
    // parameters.
    return p.name.empty() ? "arg" + std::to_string(position + 1) : p.name;
}

// A method's receiver is its first parameter; stubs declare methods with ':' instead.
std::vector<Param> visibleParams(const Signature& s, bool method) {
    // The empty check keeps the start iterator from passing the end when a method has no
    // parameters at all.
    return {s.params.begin() + (method && !s.params.empty() ? 1 : 0), s.params.end()};
}

// One parameter a of type number with the result string gives "fun(a: number): string"; an empty
// result leaves out the last part.
std::string funType(const std::vector<Param>& params, const std::string& result) {
    std::string text = "fun(";
    for (size_t i = 0; i < params.size(); ++i)
        text += (i ? ", " : "") + nameOf(params[i], i) + ": " + typeOf(params[i]);
    text += ")";
    if (!result.empty()) text += ": " + result;
    return text;
}

bool isMethod(ApiMember::Kind kind) { return kind == ApiMember::Kind::Method; }
bool isFunction(ApiMember::Kind kind) {
    return kind == ApiMember::Kind::Method || kind == ApiMember::Kind::StaticMethod ||
           kind == ApiMember::Kind::Constructor;
}
bool isValue(ApiMember::Kind kind) {
    return kind == ApiMember::Kind::Property || kind == ApiMember::Kind::StaticProperty ||
           kind == ApiMember::Kind::Constant;
}

// One stub per function for its first overload; the others are @overload lines above it.
void writeFunction(std::ostream& out, const std::string& owner, const ApiMember& m) {
    const std::vector<Signature> signatures = m.signatures();
    // A member without overloads writes nothing, and the calls to front() below rely on that.
    if (signatures.empty()) return;
    const bool method = isMethod(m.kind);
    // Starts at 1 because overload 0 becomes the stub itself. Annotations belong to the
    // declaration that follows them, so these lines have to come before it.
    for (size_t i = 1; i < signatures.size(); ++i)
        out << "---@overload " << funType(visibleParams(signatures[i], method), signatures[i].result) << "\n";
    const std::vector<Param> params = visibleParams(signatures.front(), method);
    std::string names;
    for (size_t i = 0; i < params.size(); ++i) {
        out << "---@param " << nameOf(params[i], i) << " " << typeOf(params[i]) << "\n";
        names += (i ? ", " : "") + nameOf(params[i], i);
    }
    // A result text can hold several values; each part that splitTopLevel returns gets its own
    // line.
    for (const auto& result : splitTopLevel(signatures.front().result)) out << "---@return " << result << "\n";
    // Method Dot of Engine.Vector3 with the parameter other becomes "function
    // Engine.Vector3:Dot(other) end". Members of _G are written without an owner, as plain global
    // functions.
    out << "function " << (owner == "_G" ? "" : owner + (method ? ":" : ".")) << m.name << "(" << names << ") end\n\n";
}

// "---@operator add(Engine.Vector3): Engine.Vector3" for each overload whose left operand is
// the class itself (a number on the left has no annotation).
void writeOperators(std::ostream& out, const ApiEntry& e, const ApiMember& m) {
    auto name = operatorNames().find(m.name);
    if (name == operatorNames().end()) return;
    const bool unary = name->second == "unm" || name->second == "len";
    for (const auto& s : m.signatures()) {
        // For __mul, the overload (number, Engine.Vector3) is skipped in the entry of
        // Engine.Vector3, while (Engine.Vector3, number) gives "---@operator mul(number): " and
        // the result. The size check also guards params[1] below.
        if (s.params.empty() || s.params.front().type != e.fullName || (!unary && s.params.size() != 2)) continue;
        out << "---@operator " << name->second << (unary ? "" : "(" + typeOf(s.params[1]) + ")") << ": "
            << (s.result.empty() ? "nil" : s.result) << "\n";
        if (unary) return;  // the second operand Lua passes is the first again
    }
}

// Field and operator lines must stay directly under the ---@class line to count as part of it.
// Functions are left to writeEntry, which writes them once the table exists.
void writeClass(std::ostream& out, const ApiEntry& e) {
    out << "---@class " << e.fullName;
    if (!e.base.empty()) out << " : " << e.base;
    out << "\n";
    for (const auto& m : e.members) {
        if (isValue(m.kind)) {
            auto signatures = m.signatures();
            // A value's type is the result of its first signature, which is its getter.
            std::string type = signatures.empty() || signatures.front().result.empty() ? "any" : signatures.front().result;
            out << "---@field " << m.name << " " << type << (m.writable ? "" : " read-only") << "\n";
        } else if (m.kind == ApiMember::Kind::Callback) {
            // The question mark makes the field optional, since a script may leave a callback out.
            // The parameters are written whole, so a receiver that describe added shows up as
            // self.
            for (const auto& s : m.signatures()) out << "---@field " << m.name << "? " << funType(s.params, s.result) << "\n";
        } else if (m.kind == ApiMember::Kind::Metamethod) {
            writeOperators(out, e, m);
        }
    }
    // A table the scripts make is a type only, no global.
    if (e.kind != ApiEntry::Kind::Interface) out << e.fullName << " = {}\n";
    // The blank line ends the annotation block, so an interface, which has no table line, does not
    // run into what follows.
    out << "\n";
}

void writeEntry(std::ostream& out, const ApiEntry& e) {
    if (e.kind == ApiEntry::Kind::Module) {
        // "or {}" keeps a table that already exists, and _G needs none.
        if (e.fullName != "_G") out << e.fullName << " = " << e.fullName << " or {}\n\n";
    } else {
        writeClass(out, e);
    }
    for (const auto& m : e.members)
        if (isFunction(m.kind)) writeFunction(out, e.fullName, m);
}

}  // namespace

std::vector<std::string> ApiRegistry::writeAnnotations(const std::string& directory) const {
    namespace fs = std::filesystem;
    fs::create_directories(directory);
    std::map<std::string, std::vector<const ApiEntry*>> byFile;
    for (const auto& e : entries_) {
        auto dot = e.fullName.find('.');
        // Engine.Vector3 goes to Engine.lua, and so does the module Engine itself through the next
        // test. An undotted class and _G go to globals.lua.
        std::string top = dot == std::string::npos ? "globals" : e.fullName.substr(0, dot);
        if (dot == std::string::npos && e.kind == ApiEntry::Kind::Module && e.fullName != "_G") top = e.fullName;
        // The pointers stay good because nothing is added to entries_ during this call. Within a
        // file the entries keep the order in which they were registered.
        byFile[top].push_back(&e);
    }
    std::vector<std::string> files;
    for (const auto& [top, entries] : byFile) {
        fs::path path = fs::path(directory) / (top + ".lua");
        std::ofstream out(path);
        out << "---@meta\n-- Generated by `gamehost api --annotations`: the host API for editor completion.\n\n";
        for (const ApiEntry* e : entries) writeEntry(out, *e);
        // Closing first flushes the buffer, so the test below also sees a write that fails only at
        // the end. Files finished before a failure stay on disk.
        out.close();
        if (!out) throw std::runtime_error("cannot write " + path.string());
        files.push_back(path.string());
    }
    return files;
}

}  // namespace bridge
