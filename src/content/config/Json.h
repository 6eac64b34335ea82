#pragma once
// Typed front of the JSON convention: any record with a `jsonSchema()`. A record may also
// define `bool onDeserialized(std::string& error)`, run after a successful parse to build
// its indexes and to refuse content that parses but cannot be used safely.
#include <concepts>
#include <new>
#include <string>
#include <string_view>

#include "content/config/JsonReader.h"
#include "content/config/JsonWriter.h"

namespace content::json {

template <class T>
concept HasDeserializedHook = requires(T& record, std::string& error) {
    { record.onDeserialized(error) } -> std::same_as<bool>;
};

// `record` must be freshly constructed; `text` is consumed (parsed in place).
// A text that asks for more memory than there is fails like any other bad text.
template <class T>
bool fromJsonInPlace(std::string& text, T& record, std::string& error) {
    try {
        if (!readRecord(text, T::jsonSchema(), &record, error)) return false;
        if constexpr (HasDeserializedHook<T>) {
            return record.onDeserialized(error);
        }
        return true;
    } catch (const std::bad_alloc&) {
        error = std::string(T::jsonSchema().typeName) + ": not enough memory for the catalogue";
        return false;
    }
}

template <class T>
bool fromJson(std::string_view text, T& record, std::string& error) {
    std::string copy(text);
    return fromJsonInPlace(copy, record, error);
}

template <class T>
std::string toJson(const T& record) {
    return writeRecord(T::jsonSchema(), &record);
}

}  // namespace content::json
