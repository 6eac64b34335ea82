#pragma once
// Hand-written JSON inputs of the packer (the build description, templates, scenes, data
// assets). Comments and trailing commas are allowed; text must be UTF-8. A JsonNode knows
// where it sits ("pack.json: groups[0].bundles[1].name"), so every complaint names the place,
// and objects are read against the keys they may have, so a misspelt key is an error rather
// than a silently ignored setting.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

namespace pack {

class JsonNode {
public:
    JsonNode(const rapidjson::Value& value, const std::string& file, std::string where)
        : value_(&value), file_(&file), where_(std::move(where)) {}

    const rapidjson::Value& value() const { return *value_; }
    const std::string& file() const { return *file_; }
    // "file: where" (or "file" at the top).
    std::string location() const;
    [[noreturn]] void fail(const std::string& message) const;

    // Type checks that fail with the place and the expected kind.
    void expectObject(std::initializer_list<std::string_view> allowedKeys) const;
    // Any keys, but each once.
    void expectObject() const;
    void expectArray() const;

    std::optional<JsonNode> member(std::string_view key) const;
    JsonNode required(std::string_view key) const;
    std::vector<JsonNode> elements() const;
    // Members in text order.
    std::vector<std::pair<std::string, JsonNode>> members() const;

    bool isNull() const { return value_->IsNull(); }
    std::string asString() const;
    bool asBool() const;
    int64_t asInt64() const;
    int32_t asInt32() const;
    uint8_t asUInt8() const;
    double asNumber() const;
    std::vector<std::string> asStringList() const;
    // A list of `count` numbers (or between minCount and maxCount).
    std::vector<float> asFloats(size_t minCount, size_t maxCount) const;

    std::string stringOr(std::string_view key, std::string fallback) const;
    bool boolOr(std::string_view key, bool fallback) const;

private:
    JsonNode child(std::string_view key, const rapidjson::Value& value) const;

    const rapidjson::Value* value_;
    const std::string* file_;
    std::string where_;
};

// Owns the parsed text; nodes point into it and must not outlive it.
class JsonDocument {
public:
    // Fails with "file:line:column: reason" when the text is not JSON.
    static std::unique_ptr<JsonDocument> parse(std::string file, const std::string& text);

    JsonNode root() const { return JsonNode(document_, file_, {}); }

private:
    std::string file_;
    rapidjson::Document document_;
};

}  // namespace pack
