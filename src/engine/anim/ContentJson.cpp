/*
 * Wraps a parsed JSON document in values that remember their path, so that a failed read can name
 * its place. Parsing yields the document, its root gives the first value, and member and item
 * lookups hand out further values with longer paths. All of them point into the document and own
 * nothing, so the JsonContent must outlive them. Typed reads throw on a wrong type, and curves are
 * built on top of these reads.
 */
#include "engine/anim/ContentJson.h"

#include <cmath>
#include <limits>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace engine {
namespace {

// The header stores a plain void pointer so that it needs no rapidjson include; it has to point at
// a rapidjson value that is still alive.
const rapidjson::Value& at(const void* v) { return *static_cast<const rapidjson::Value*>(v); }

std::string lineAndColumn(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

struct JsonContent::Document {
    rapidjson::Document document;
};

// Defined here because unique_ptr needs the complete Document type to delete it.
JsonContent::~JsonContent() = default;

std::unique_ptr<JsonContent> JsonContent::parse(std::string_view text) {
    auto content = std::make_unique<JsonContent>();
    content->document_ = std::make_unique<Document>();
    auto& document = content->document_->document;
    // Iterative: nesting in hostile files costs heap, never the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError())
        throw ContentFormatError(lineAndColumn(text, document.GetErrorOffset()) + ": " +
                                 rapidjson::GetParseError_En(document.GetParseError()));
    // Callers look up members on the root straight away, so another kind of root is refused here.
    if (!document.IsObject()) throw ContentFormatError("the file is not a JSON object");
    return content;
}

// The empty path leaves messages about the root without a prefix and starts member paths without a
// dot.
JsonValue JsonContent::root() const { return JsonValue(&document_->document, ""); }

bool JsonValue::isObject() const { return at(value_).IsObject(); }
bool JsonValue::isArray() const { return at(value_).IsArray(); }
bool JsonValue::isNumber() const { return at(value_).IsNumber(); }
bool JsonValue::isString() const { return at(value_).IsString(); }
bool JsonValue::isBool() const { return at(value_).IsBool(); }

void JsonValue::fail(std::string_view message) const {
    throw ContentFormatError(path_.empty() ? std::string(message) : path_ + ": " + std::string(message));
}

// False for a value that is not an object, rather than a fault. A member holding null counts as
// present.
bool JsonValue::has(std::string_view name) const {
    const auto& v = at(value_);
    return v.IsObject() && v.FindMember(rapidjson::StringRef(name.data(), name.size())) != v.MemberEnd();
}

JsonValue JsonValue::member(std::string_view name) const {
    const auto& v = at(value_);
    if (!v.IsObject()) fail("expected an object");
    auto it = v.FindMember(rapidjson::StringRef(name.data(), name.size()));
    std::string path = path_.empty() ? std::string(name) : path_ + "." + std::string(name);
    // Fails with the path of this object, not of the absent member, giving messages like:
    // states[0]: "name" is missing.
    if (it == v.MemberEnd()) fail("\"" + std::string(name) + "\" is missing");
    return JsonValue(&it->value, std::move(path));
}

// Gives the members in document order, so callers can check for names they do not know.
std::vector<std::pair<std::string, JsonValue>> JsonValue::members() const {
    const auto& v = at(value_);
    if (!v.IsObject()) fail("expected an object");
    std::vector<std::pair<std::string, JsonValue>> out;
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        out.emplace_back(name, JsonValue(&it->value, path_.empty() ? name : path_ + "." + name));
    }
    return out;
}

std::vector<JsonValue> JsonValue::items() const {
    const auto& v = at(value_);
    if (!v.IsArray()) fail("expected a list");
    std::vector<JsonValue> out;
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
        out.emplace_back(&v[i], path_ + "[" + std::to_string(i) + "]");
    return out;
}

double JsonValue::number() const {
    const auto& v = at(value_);
    if (!v.IsNumber() || !std::isfinite(v.GetDouble())) fail("expected a number");
    return v.GetDouble();
}

int32_t JsonValue::integer() const {
    const auto& v = at(value_);
    // A number written with a fraction, even 2.0, is refused, as is one outside the 32 bit range.
    if (!v.IsInt()) fail("expected a whole number");
    return v.GetInt();
}

std::string JsonValue::text() const {
    const auto& v = at(value_);
    if (!v.IsString()) fail("expected a text");
    // The explicit length keeps a text whole when it contains a zero character.
    return std::string(v.GetString(), v.GetStringLength());
}

bool JsonValue::boolean() const {
    const auto& v = at(value_);
    if (!v.IsBool()) fail("expected true or false");
    return v.GetBool();
}

// The fallback stands in only for an absent member; one of the wrong type still throws. The
// overloads below work the same way.
double JsonValue::number(std::string_view name, double fallback) const {
    return has(name) ? member(name).number() : fallback;
}
int32_t JsonValue::integer(std::string_view name, int32_t fallback) const {
    return has(name) ? member(name).integer() : fallback;
}
std::string JsonValue::text(std::string_view name, std::string fallback) const {
    return has(name) ? member(name).text() : fallback;
}
bool JsonValue::boolean(std::string_view name, bool fallback) const {
    return has(name) ? member(name).boolean() : fallback;
}

// Reads the keys in one pass and fills in missing tangents in a second, since a slope needs the
// key after it as well.
AnimationCurve JsonValue::curve() const {
    auto list = items();
    if (list.empty()) fail("a curve needs at least one key");
    std::vector<Keyframe> keys;
    std::vector<bool> automatic;
    for (const auto& item : list) {
        auto numbers = item.items();
        if (numbers.size() != 2 && numbers.size() != 4) item.fail("a key is [time, value] or [time, value, in, out]");
        Keyframe key;
        key.time = static_cast<float>(numbers[0].number());
        key.value = static_cast<float>(numbers[1].number());
        if (numbers.size() == 4) {
            key.inTangent = static_cast<float>(numbers[2].number());
            key.outTangent = static_cast<float>(numbers[3].number());
        }
        // Equal times are accepted and make a jump in value. Going back in time is a fault here,
        // although AnimationCurve would sort the keys.
        if (!keys.empty() && key.time < keys.back().time) item.fail("keys go in time order");
        keys.push_back(key);
        automatic.push_back(numbers.size() == 2);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!automatic[i]) continue;
        // At either end the key stands in for its missing neighbour. Keys [0,0], [1,2], [3,3] get
        // slopes 2, 1 and 0.5.
        const Keyframe& before = keys[i > 0 ? i - 1 : i];
        const Keyframe& after = keys[i + 1 < keys.size() ? i + 1 : i];
        float span = after.time - before.time;
        // A single key, or neighbours at the same time, gives no span to divide by and gets a flat
        // tangent.
        float slope = span > 0.0f ? (after.value - before.value) / span : 0.0f;
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    return AnimationCurve(std::move(keys));
}

}  // namespace engine
