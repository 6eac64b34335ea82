/*
 * Keeps integer and string settings in one map, mirrored in a JSON file. The first access loads
 * the file, reads are then served from memory, and each set rewrites the whole file. The map
 * belongs to a part that parts::preferences() creates, which must exist before the first access.
 * Nothing here locks, so calls must not overlap between threads.
 */
#include "platform/services/Preferences.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "platform/PlatformParts.h"
#include "util/data/AtomicFile.h"

namespace platform {
namespace {

using Value = std::variant<int32_t, std::string>;

struct PreferenceState {
    bool loaded = false;
    std::map<std::string, Value> values;
};
constinit engine::Owned<PreferenceState> owned{"the preferences", "platform::PlatformRuntime"};

std::map<std::string, Value>& values() {
    auto& state = owned.current();
    if (state.loaded) return state.values;
    // Set before reading, so a missing or broken file is not tried again at every access.
    state.loaded = true;
    std::ifstream in(Preferences::path(), std::ios::binary);
    if (!in) return state.values;
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    if (document.HasParseError() || !document.IsObject()) {
        engine::Log::warning("preferences: " + Preferences::path() + " does not parse; starting empty");
        std::error_code ec;
        // Moves the broken file aside, since the next save would overwrite it. A failed rename
        // lands in ec and does not stop the start with an empty map.
        std::filesystem::rename(Preferences::path(), Preferences::path() + ".bad", ec);
        return state.values;
    }
    for (auto& member : document.GetObject()) {
        // Other types are skipped, including numbers beyond 32 bits such as 3000000000, and vanish
        // from the file at the next save.
        if (member.value.IsInt()) state.values[member.name.GetString()] = member.value.GetInt();
        else if (member.value.IsString()) state.values[member.name.GetString()] = std::string(member.value.GetString());
    }
    return state.values;
}

void save() {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : values()) {
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        if (const auto* number = std::get_if<int32_t>(&value)) writer.Int(*number);
        else {
            const auto& text = std::get<std::string>(value);
            writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        }
    }
    writer.EndObject();
    std::string error;
    // A failed write is only logged; the new value stays in memory, and the next set writes the
    // full map again.
    if (!util::writeFileAtomically(Preferences::path(), std::string_view(buffer.GetString(), buffer.GetSize()), &error))
        engine::Log::error("preferences not saved: " + error);
}

}  // namespace

engine::OwnedPart parts::preferences() { return owned.create(); }

std::string Preferences::path() { return engine::Application::persistentDataPath() + "/preferences.json"; }

int32_t Preferences::GetInt(const std::string& key, int32_t defaultValue) {
    auto it = values().find(key);
    if (it == values().end()) return defaultValue;
    const auto* number = std::get_if<int32_t>(&it->second);
    // A key holding a string gives the default too; nothing is converted, so "5" does not read as
    // 5.
    return number ? *number : defaultValue;
}

std::optional<std::string> Preferences::GetString(const std::string& key) {
    auto it = values().find(key);
    if (it == values().end()) return std::nullopt;
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

void Preferences::SetInt(const std::string& key, int32_t value) {
    // values() loads the file before the change, so the save that follows keeps the other stored
    // entries. Assigning also replaces the old type: a string under this key becomes a number.
    values()[key] = value;
    save();
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    values()[key] = value;
    save();
}

}  // namespace platform
