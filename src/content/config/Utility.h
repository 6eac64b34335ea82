#pragma once
// Helpers shared by the content system: directories, MD5 content hashes, the JSON loaders
// of catalogue files, byte-count text, and the device's platform and local-file protocol.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "content/config/ContentTypes.h"
#include "content/config/Json.h"

namespace content {

class Utility {
public:
    static constexpr uint64_t byteUnits[] = {1073741824, 1048576, 1024, 1};
    static constexpr std::string_view byteUnitNames[] = {"GB", "MB", "KB", "B"};

    // Creates the parent directory of `path` (with its ancestors) when it is missing.
    static void defaultDirectonry(const std::string& path);

    // MD5 of the whole file as 32 lower-case hexadecimal digits; the empty text when the
    // file does not exist, and also when it cannot be read (logged), so that a broken file
    // never matches a catalogue hash.
    static std::string computeHash(const std::string& filename);
    static std::string computeHash(std::span<const uint8_t> bytes);
    // Each byte as two lower-case hexadecimal digits.
    static std::string toHash(std::span<const uint8_t> data);

    // A fresh record when no file exists; the parsed record otherwise. A file that does not
    // parse is logged and deleted (the next start re-creates it) and a fresh record returned.
    template <class T>
    static std::shared_ptr<T> loadFromFile(const std::string& fileName);

    // The parsed record, or none (logged) when the text does not parse.
    template <class T>
    static std::shared_ptr<T> loadFromJson(std::string_view json);

    // "0 B", "1023 B", "1.5 KB", "1 MB": at most two decimals, trailing zeros dropped.
    static std::string formatBytes(uint64_t bytes);

    static Platform getPlatform();
    // URL prefix of local files: "file://" on Apple platforms, "file:///" on Windows, else empty.
    static std::string getProtocol();

private:
    static bool readCatalogueText(const std::string& fileName, std::string& text);
    static void discardCorruptFile(const std::string& fileName, const std::string& error);
    static void reportBadJson(const std::string& error);
};

template <class T>
std::shared_ptr<T> Utility::loadFromFile(const std::string& fileName) {
    auto record = std::make_shared<T>();
    std::string text;
    if (!readCatalogueText(fileName, text)) return record;
    std::string error;
    if (json::fromJsonInPlace(text, *record, error)) return record;
    discardCorruptFile(fileName, error);
    return std::make_shared<T>();
}

template <class T>
std::shared_ptr<T> Utility::loadFromJson(std::string_view json) {
    auto record = std::make_shared<T>();
    std::string error;
    if (json::fromJson(json, *record, error)) return record;
    reportBadJson(error);
    return nullptr;
}

}  // namespace content
