#pragma once
// Reading the engine's readable content files (animator controllers, timelines): JSON with
// errors that name the place at fault, "tracks[2].clips[0].start: expected a number".
// A fault throws ContentFormatError; the loaders turn it into their failed load.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"

namespace engine {

class ContentFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonValue;

// A parsed document; its root is an object.
class JsonContent {
public:
    // Throws ContentFormatError with the line and column of a syntax error.
    static std::unique_ptr<JsonContent> parse(std::string_view text);
    ~JsonContent();
    JsonValue root() const;

private:
    struct Document;
    std::unique_ptr<Document> document_;
};

// A value and its path in the document.
class JsonValue {
public:
    JsonValue(const void* value, std::string path) : value_(value), path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    bool isObject() const;
    bool isArray() const;
    bool isNumber() const;
    bool isString() const;
    bool isBool() const;

    // A member, or none.
    bool has(std::string_view name) const;
    JsonValue member(std::string_view name) const;  // throws when missing
    std::vector<std::pair<std::string, JsonValue>> members() const;
    std::vector<JsonValue> items() const;  // throws unless an array

    double number() const;
    int32_t integer() const;
    std::string text() const;
    bool boolean() const;

    double number(std::string_view name, double fallback) const;
    int32_t integer(std::string_view name, int32_t fallback) const;
    std::string text(std::string_view name, std::string fallback) const;
    bool boolean(std::string_view name, bool fallback) const;

    // Keys as [time, value] or [time, value, inTangent, outTangent]; keys of two numbers
    // take the slope through their neighbours. No keys is an error.
    AnimationCurve curve() const;

    [[noreturn]] void fail(std::string_view message) const;

private:
    const void* value_;
    std::string path_;
};

}  // namespace engine
