/*
 * Loads a JSON file and hands out its members with type checks. read() takes in the whole file and
 * passes it to parse(), which guarantees an object at the root; the typed getters then look up a
 * key in the root or in an object nested in it. The raw text is kept beside the parsed document
 * because fail() needs it to work out line numbers. A null value counts as present and of the
 * wrong kind, not as absent.
 */
#include "platform/backend/JsonFile.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform {

JsonFile JsonFile::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw JsonFileError(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return parse(path, text.str());
}

JsonFile JsonFile::parse(const std::string& path, std::string text) {
    JsonFile file;
    file.path_ = path;
    file.text_ = std::move(text);
    file.document_.Parse(file.text_.c_str(), file.text_.size());
    if (file.document_.HasParseError()) {
        const size_t offset = std::min(file.document_.GetErrorOffset(), file.text_.size());
        const auto line = 1 + std::count(file.text_.begin(), file.text_.begin() + static_cast<long>(offset), '\n');
        throw JsonFileError(path + ":" + std::to_string(line) + ": " +
                            rapidjson::GetParseError_En(file.document_.GetParseError()));
    }
    // The getters rely on this: FindMember may be called only on an object.
    if (!file.document_.IsObject()) throw JsonFileError(path + ":1: expected a JSON object");
    return file;
}

// The parsed values carry no positions, so this searches the raw text for the first quoted
// occurrence of the key. It answers 1 when the key is not found as spelled.
int JsonFile::lineOf(const char* key) const {
    const size_t at = text_.find(std::string("\"") + key + "\"");
    if (at == std::string::npos) return 1;
    return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<long>(at), '\n'));
}

// Never returns, which is why the getters can use the value right after their check.
void JsonFile::fail(const char* key, const std::string& what) const {
    throw JsonFileError(path_ + ":" + std::to_string(lineOf(key)) + ": \"" + key + "\" " + what);
}

std::optional<std::string> JsonFile::text(const rapidjson::Value& object, const char* key) const {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return std::nullopt;
    if (!it->value.IsString()) fail(key, "must be a text");
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

std::optional<double> JsonFile::number(const rapidjson::Value& object, const char* key) const {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return std::nullopt;
    if (!it->value.IsNumber()) fail(key, "must be a number");
    return it->value.GetDouble();
}

std::optional<int64_t> JsonFile::integer(const rapidjson::Value& object, const char* key, int64_t min,
                                         int64_t max) const {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return std::nullopt;
    // Both bounds are allowed. A number written as 5.0 is refused, since it is parsed as a double.
    if (!it->value.IsInt64() || it->value.GetInt64() < min || it->value.GetInt64() > max)
        fail(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return it->value.GetInt64();
}

std::optional<bool> JsonFile::boolean(const rapidjson::Value& object, const char* key) const {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return std::nullopt;
    if (!it->value.IsBool()) fail(key, "must be true or false");
    return it->value.GetBool();
}

// The pointer leads into document_, so it is valid only while this JsonFile lives.
const rapidjson::Value* JsonFile::object(const rapidjson::Value& object, const char* key) const {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return nullptr;
    if (!it->value.IsObject()) fail(key, "must be an object");
    return &it->value;
}

const rapidjson::Value* JsonFile::array(const rapidjson::Value& object, const char* key) const {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return nullptr;
    if (!it->value.IsArray()) fail(key, "must be a list");
    return &it->value;
}

}  // namespace platform
