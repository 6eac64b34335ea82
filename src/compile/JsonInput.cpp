/*
 * Wraps rapidjson so that a value of the wrong type or shape ends in a PackError naming the file
 * and the path to the value. JsonDocument owns the file name and the parsed tree; a JsonNode is a
 * light view that points at both and carries its path, which child() and elements() extend on the
 * way down. Nodes must therefore not outlive their document. The typed getters test the type
 * before calling rapidjson, whose own getters merely assert it.
 */
#include "compile/JsonInput.h"

#include <cmath>
#include <limits>
#include <set>

#include <fmt/format.h>
#include <rapidjson/error/en.h>

#include "compile/PackError.h"

namespace pack {
namespace {

// The words include their article because they are placed straight after "found" in messages.
const char* kindOf(const rapidjson::Value& value) {
    switch (value.GetType()) {
        case rapidjson::kNullType: return "null";
        case rapidjson::kFalseType:
        case rapidjson::kTrueType: return "a boolean";
        case rapidjson::kObjectType: return "an object";
        case rapidjson::kArrayType: return "an array";
        case rapidjson::kStringType: return "a text";
        case rapidjson::kNumberType: return "a number";
    }
    return "a value";
}

std::string keyList(std::initializer_list<std::string_view> keys) {
    std::string list;
    for (auto key : keys) {
        if (!list.empty()) list += ", ";
        list += key;
    }
    return list;
}

}  // namespace

// An empty path is the root and gives the file name alone; deeper nodes read like "pack.json:
// groups[0].name".
std::string JsonNode::location() const { return where_.empty() ? *file_ : *file_ + ": " + where_; }

// Does not return, and callers count on that: required() dereferences its optional right after the
// check.
void JsonNode::fail(const std::string& message) const { throw PackError(location() + ": " + message); }

// Joins with a dot unless the parent is the root: "scripts" and "root" give "scripts.root".
JsonNode JsonNode::child(std::string_view key, const rapidjson::Value& value) const {
    return JsonNode(value, *file_, where_.empty() ? std::string(key) : where_ + "." + std::string(key));
}

void JsonNode::expectObject() const {
    if (!value_->IsObject()) fail(fmt::format("expected an object, found {}", kindOf(*value_)));
    // rapidjson keeps both members when a key is repeated, and a lookup finds the first, so
    // without this check the second value would be ignored silently.
    std::set<std::string_view> seen;
    for (const auto& m : value_->GetObject()) {
        std::string_view key(m.name.GetString(), m.name.GetStringLength());
        if (!seen.insert(key).second) fail(fmt::format("the key \"{}\" is given twice", key));
    }
}

// Runs the plain check first, so a wrong type or a repeated key is reported before an unknown one.
void JsonNode::expectObject(std::initializer_list<std::string_view> allowedKeys) const {
    expectObject();
    for (const auto& m : value_->GetObject()) {
        std::string_view key(m.name.GetString(), m.name.GetStringLength());
        bool known = false;
        for (auto allowed : allowedKeys) known = known || allowed == key;
        if (!known) fail(fmt::format("unknown key \"{}\" (expected one of: {})", key, keyList(allowedKeys)));
    }
}

void JsonNode::expectArray() const {
    if (!value_->IsArray()) fail(fmt::format("expected an array, found {}", kindOf(*value_)));
}

// None means that the key is absent. A key with the value null counts as present, so a typed
// getter then fails on it and no default is used.
std::optional<JsonNode> JsonNode::member(std::string_view key) const {
    if (!value_->IsObject()) fail(fmt::format("expected an object, found {}", kindOf(*value_)));
    // The length is passed along because a string_view need not end in a zero byte.
    auto it = value_->FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (it == value_->MemberEnd()) return std::nullopt;
    return child(key, it->value);
}

JsonNode JsonNode::required(std::string_view key) const {
    auto found = member(key);
    if (!found) fail(fmt::format("the key \"{}\" is required", key));
    return *found;
}

// An index follows the path without a dot: the elements of "groups" are "groups[0]", "groups[1]"
// and so on. An empty array gives an empty list, so callers that need an element check for it.
std::vector<JsonNode> JsonNode::elements() const {
    expectArray();
    std::vector<JsonNode> out;
    out.reserve(value_->Size());
    for (rapidjson::SizeType i = 0; i < value_->Size(); ++i)
        out.emplace_back((*value_)[i], *file_, fmt::format("{}[{}]", where_, i));
    return out;
}

// Keeps document order, with each key copied beside its node. Repeated keys are refused by
// expectObject().
std::vector<std::pair<std::string, JsonNode>> JsonNode::members() const {
    expectObject();
    std::vector<std::pair<std::string, JsonNode>> out;
    for (const auto& m : value_->GetObject()) {
        std::string key(m.name.GetString(), m.name.GetStringLength());
        out.emplace_back(key, child(key, m.value));
    }
    return out;
}

std::string JsonNode::asString() const {
    if (!value_->IsString()) fail(fmt::format("expected a text, found {}", kindOf(*value_)));
    return std::string(value_->GetString(), value_->GetStringLength());
}

bool JsonNode::asBool() const {
    if (!value_->IsBool()) fail(fmt::format("expected true or false, found {}", kindOf(*value_)));
    return value_->GetBool();
}

// rapidjson stores 1.0 and 1e3 as doubles, so they are refused although their values are whole. A
// number gets the message about the range, other types the one naming what was found.
int64_t JsonNode::asInt64() const {
    if (!value_->IsInt64()) fail(value_->IsNumber() ? "expected a whole number in the 64-bit range"
                                                    : fmt::format("expected a whole number, found {}", kindOf(*value_)));
    return value_->GetInt64();
}

int32_t JsonNode::asInt32() const {
    if (!value_->IsInt()) fail(value_->IsNumber() ? "expected a whole number in the 32-bit range"
                                                  : fmt::format("expected a whole number, found {}", kindOf(*value_)));
    return value_->GetInt();
}

uint8_t JsonNode::asUInt8() const {
    // IsInt() has to come first, since GetInt() may be called on an int alone; the short circuit
    // ensures it.
    if (!value_->IsInt() || value_->GetInt() < 0 || value_->GetInt() > 255) fail("expected a whole number from 0 to 255");
    return static_cast<uint8_t>(value_->GetInt());
}

double JsonNode::asNumber() const {
    if (!value_->IsNumber()) fail(fmt::format("expected a number, found {}", kindOf(*value_)));
    return value_->GetDouble();
}

std::vector<std::string> JsonNode::asStringList() const {
    std::vector<std::string> out;
    for (const auto& element : elements()) out.push_back(element.asString());
    return out;
}

// Both bounds are inclusive; equal bounds ask for an exact count and change the message to match.
std::vector<float> JsonNode::asFloats(size_t minCount, size_t maxCount) const {
    auto items = elements();
    if (items.size() < minCount || items.size() > maxCount)
        fail(minCount == maxCount ? fmt::format("expected {} numbers, found {}", minCount, items.size())
                                  : fmt::format("expected {} to {} numbers, found {}", minCount, maxCount, items.size()));
    std::vector<float> out;
    for (const auto& item : items) {
        double number = item.asNumber();
        // Checked while still a double, because converting a value beyond float's range is
        // undefined: 1e39 fails here. The complaint goes to the item, so its index is in the
        // message.
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
            item.fail("the number does not fit a float");
        out.push_back(static_cast<float>(number));
    }
    return out;
}

// The fallback stands in for a missing key alone; a value of another type still fails in
// asString().
std::string JsonNode::stringOr(std::string_view key, std::string fallback) const {
    auto found = member(key);
    return found ? found->asString() : std::move(fallback);
}

bool JsonNode::boolOr(std::string_view key, bool fallback) const {
    auto found = member(key);
    return found ? found->asBool() : fallback;
}

// Returned by pointer so that the file name and the tree keep their addresses when ownership
// moves, as nodes point at them.
std::unique_ptr<JsonDocument> JsonDocument::parse(std::string file, const std::string& text) {
    auto document = std::unique_ptr<JsonDocument>(new JsonDocument());
    document->file_ = std::move(file);
    // Blanks and comments may follow the value; anything else fails as "not singular".
    // Iterative: nesting depth costs no native stack.
    constexpr unsigned flags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                               rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
    document->document_.Parse<flags>(text.data(), text.size());
    bool failed = document->document_.HasParseError();
    size_t offset = document->document_.GetErrorOffset();
    std::string reason = rapidjson::GetParseError_En(document->document_.GetParseError());
    if (failed) {
        // Turns the byte offset into a line and column, both from 1: offset 4 in "{\n  x" gives
        // 2:3. Columns count bytes, so a two-byte UTF-8 character counts twice.
        size_t line = 1, column = 1;
        for (size_t i = 0; i < offset && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw PackError(fmt::format("{}:{}:{}: {}", document->file_, line, column, reason));
    }
    return document;
}

}  // namespace pack
