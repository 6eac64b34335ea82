/*
 * Holds the record of what scripts can use and prints it as text. Binding code reaches the one
 * shared registry through instance(), gets or creates an entry by its full name and fills in its
 * members. Members keep functions that produce signatures, not finished signatures, so a listing
 * should be made after binding is done. Lookups walk the entries in order, and the full name is
 * what tells entries apart.
 */
#include "bridge/ApiRegistry.h"

#include <algorithm>

namespace bridge {
namespace {

std::string signatureText(const Signature& s) {
    std::string text = s.paramsText();
    if (!s.result.empty()) text += ": " + s.result;
    return text;
}

const char* kindName(ApiEntry::Kind kind) {
    switch (kind) {
        case ApiEntry::Kind::Module: return "module";
        case ApiEntry::Kind::StaticClass: return "static class";
        case ApiEntry::Kind::Class: return "class";
        case ApiEntry::Kind::Enum: return "enum";
        case ApiEntry::Kind::Interface: return "table made by the scripts";
    }
    return "";
}

bool isValue(ApiMember::Kind kind) {
    return kind == ApiMember::Kind::Property || kind == ApiMember::Kind::StaticProperty ||
           kind == ApiMember::Kind::Constant;
}

}  // namespace

// Also used for the JSON form, so changing a word here changes what tools read. Static functions
// are called "function" and static properties "variable".
const char* memberKindName(ApiMember::Kind kind) {
    switch (kind) {
        case ApiMember::Kind::Method: return "method";
        case ApiMember::Kind::StaticMethod: return "function";
        case ApiMember::Kind::Constructor: return "constructor";
        case ApiMember::Kind::Property: return "property";
        case ApiMember::Kind::StaticProperty: return "variable";
        case ApiMember::Kind::Constant: return "constant";
        case ApiMember::Kind::Metamethod: return "metamethod";
        case ApiMember::Kind::Callback: return "callback";
    }
    return "";
}

// Calls each source anew and keeps the overload order, so two calls can differ if a class was
// bound in between.
std::vector<Signature> ApiMember::signatures() const {
    std::vector<Signature> out;
    for (const auto& source : overloads) out.push_back(source());
    return out;
}

ApiRegistry& ApiRegistry::instance() {
    static ApiRegistry registry;
    return registry;
}

// A known name returns its entry as it is, ignoring `kind` and `base`; a caller that wants another
// kind must set it on the result. The reference holds only until another entry is added, because
// the vector may then move its elements.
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

void ApiRegistry::setMember(const std::string& fullName, ApiMember member) {
    auto owner = std::find_if(entries_.begin(), entries_.end(), [&](const ApiEntry& e) { return e.fullName == fullName; });
    if (owner == entries_.end()) return;
    for (auto& m : owner->members) {
        // Name and kind must both match, so a method and a property of the same name can stand
        // side by side. The old member's overloads are replaced, not extended.
        if (m.name == member.name && m.kind == member.kind) {
            m = std::move(member);
            return;
        }
    }
    owner->members.push_back(std::move(member));
}

void ApiRegistry::describe(const std::string& fullName, ApiEntry::Kind kind, ApiMember::Kind memberKind,
                           const std::string& name, std::string_view signature) {
    Signature parsed = parseSignature(signature);
    for (auto& param : parsed.params)
        if (param.type.empty()) param.type = "any";
    // The receiver has to be in place before the comparison below, as the stored signatures
    // already contain it. Described as (x: number) on Game, a callback is kept as (self: Game, x:
    // number).
    if (memberKind == ApiMember::Kind::Method || memberKind == ApiMember::Kind::Callback)
        parsed.params.insert(parsed.params.begin(), Param{"self", fullName});
    ApiEntry& owner = entry(kind, fullName);
    for (auto& m : owner.members) {
        if (m.name != name || m.kind != memberKind) continue;
        for (const auto& known : m.signatures())
            if (known == parsed) return;  // described by an earlier start of the VM
        // A signature not seen before becomes a further overload of the same member.
        m.overloads.push_back(fixedSignature(std::move(parsed)));
        return;
    }
    owner.members.push_back({memberKind, name, {fixedSignature(std::move(parsed))}, false});
}

void ApiRegistry::print(std::ostream& out) const {
    std::vector<const ApiEntry*> sorted;
    for (const auto& e : entries_) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->fullName < b->fullName; });
    for (const ApiEntry* e : sorted) {
        // A module without members of its own, such as one that merely holds other modules, would
        // print a bare heading.
        if (e->kind == ApiEntry::Kind::Module && e->members.empty()) continue;
        out << kindName(e->kind) << " " << (e->fullName == "_G" ? "_G (globals)" : e->fullName);
        if (!e->base.empty()) out << " : " << e->base;
        out << "\n";
        for (const auto& m : e->members) {
            const std::vector<Signature> signatures = m.signatures();
            out << "  " << memberKindName(m.kind) << " " << m.name;
            if (isValue(m.kind)) {
                // A value shows the result of its getter as its type, or no type when it has no
                // signature.
                if (!signatures.empty()) out << ": " << signatures.front().result;
                out << (m.writable ? " (read/write)" : " (read-only)") << "\n";
                continue;
            }
            // Further overloads line up under the first one.
            std::string indent(2 + std::string(memberKindName(m.kind)).size() + 1 + m.name.size(), ' ');
            // For a method Dot the indent is 2 + 6 + 1 + 3 = 12 columns, exactly where the first
            // signature starts.
            for (size_t i = 0; i < signatures.size(); ++i) out << (i ? "\n" + indent : "") << signatureText(signatures[i]);
            out << "\n";
        }
    }
}

}  // namespace bridge
