#pragma once
// The services and scenario files: JSON read with errors that name the file and the line.
// A value of the wrong kind is reported at the line of its key.
#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class JsonFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonFile {
public:
    // Throws JsonFileError ("<file>:<line>: <what>") when the file is missing or not a JSON object.
    static JsonFile read(const std::string& path);
    static JsonFile parse(const std::string& path, std::string text);

    const rapidjson::Value& root() const { return document_; }
    const std::string& path() const { return path_; }

    // Typed members of `object`; none when absent, an error naming the line when of another kind.
    std::optional<std::string> text(const rapidjson::Value& object, const char* key) const;
    std::optional<double> number(const rapidjson::Value& object, const char* key) const;
    // A whole number within [min, max].
    std::optional<int64_t> integer(const rapidjson::Value& object, const char* key, int64_t min, int64_t max) const;
    std::optional<bool> boolean(const rapidjson::Value& object, const char* key) const;
    const rapidjson::Value* object(const rapidjson::Value& object, const char* key) const;
    const rapidjson::Value* array(const rapidjson::Value& object, const char* key) const;
    [[noreturn]] void fail(const char* key, const std::string& what) const;

private:
    int lineOf(const char* key) const;

    std::string path_;
    std::string text_;
    rapidjson::Document document_;
};

}  // namespace platform
