#pragma once
// How the script API shows a callable: Lua language-server types, and names for the editor.
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

struct Param {
    std::string name;  // "..." for the rest of the arguments; "" when not named
    std::string type;  // "" in a description: the host's own type
    bool operator==(const Param&) const = default;
};

struct Signature {
    std::vector<Param> params;
    std::string result;  // "" for none; several results are separated by ", "
    // "(name: string, callback: function)": the form as `gamehost api` and the "invalid arguments"
    // error show it.
    std::string paramsText() const;
    bool operator==(const Signature&) const = default;
};

// Reads a description of a callable's parameters: a plain list "index, worldPositionStays"
// or, with types and a result, "(type: string|table, includeInactive: boolean?): Engine.Component[]".
// A type given here replaces the host's own (a table parameter that is the game table).
Signature parseSignature(std::string_view text);

// Splits at the commas outside brackets: "fun(a: T, b: U), string" gives two parts.
std::vector<std::string> splitTopLevel(std::string_view text);

}  // namespace bridge
