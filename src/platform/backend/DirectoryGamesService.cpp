/*
 * Stands in for a cloud save service with a local directory. A saved game is one main file, and
 * files beside it whose names extend the main name count as conflicting versions. The order of use
 * is authenticate(), open(), then read() or commit(): open() settles conflicts and yields the
 * handle that the other two require. Answers are given through the callback before the method
 * returns, so a caller must be ready for it to run at once.
 */
#include "platform/backend/DirectoryGamesService.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/hash/Digest.h"
#include "engine/log/Log.h"
#include "util/data/AtomicFile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Accepts 1 to 100 letters, digits, underscores, hyphens and dots. Path separators are refused, so
// the name stays a single file inside the directory. The cast is needed because isalnum is
// undefined for negative char values.
bool safeName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name == "." || name == "..") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// Binary mode keeps the bytes unchanged. Null means the file could not be opened; an empty file
// gives an empty string, which decode() then rejects.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Writes a one-line JSON header, a newline, then the raw bytes. JSON escapes line breaks inside
// the description, so the first newline in the file is always the end of the header. Length and
// digest cover the bytes only, not the header.
std::string DirectoryGamesService::encode(const std::string& bytes, int64_t playedTimeMs,
                                          const std::string& description) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("format");
    writer.Int(1);
    writer.Key("playedTimeMs");
    writer.Int64(playedTimeMs);
    writer.Key("description");
    writer.String(description.c_str(), static_cast<rapidjson::SizeType>(description.size()));
    writer.Key("length");
    writer.Uint64(bytes.size());
    writer.Key("sha256");
    const std::string digest = engine::Digest::of(engine::Digest::Kind::Sha256, bytes);
    writer.String(digest.c_str());
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n" + bytes;
}

// Reverses encode() and returns null for anything that does not match it, so callers treat a bad
// header, a cut file and changed bytes alike.
std::optional<DirectoryGamesService::Version> DirectoryGamesService::decode(const std::string& file) {
    const size_t newline = file.find('\n');
    if (newline == std::string::npos) return std::nullopt;
    rapidjson::Document header;
    header.Parse(file.c_str(), newline);
    if (header.HasParseError() || !header.IsObject()) return std::nullopt;
    auto member = [&](const char* key) -> const rapidjson::Value* {
        auto it = header.FindMember(key);
        return it == header.MemberEnd() ? nullptr : &it->value;
    };
    const auto* format = member("format");
    const auto* played = member("playedTimeMs");
    const auto* description = member("description");
    const auto* length = member("length");
    const auto* sha = member("sha256");
    if (!format || !format->IsInt() || format->GetInt() != 1 || !played || !played->IsInt64() || !description ||
        !description->IsString() || !length || !length->IsUint64() || !sha || !sha->IsString())
        return std::nullopt;
    Version version;
    version.bytes = file.substr(newline + 1);
    // Catches a cut file before any hashing: a header length of 10 with 7 bytes after the newline
    // is rejected here.
    if (version.bytes.size() != length->GetUint64()) return std::nullopt;
    if (engine::Digest::of(engine::Digest::Kind::Sha256, version.bytes) != sha->GetString()) return std::nullopt;
    version.playedTimeMs = played->GetInt64();
    version.description = description->GetString();
    return version;
}

std::string DirectoryGamesService::pathOf(const std::string& filename) const {
    return (fs::path(settings_.directory) / (filename + ".save")).string();
}

void DirectoryGamesService::authenticate(std::function<void(SignInStatus)> answer) {
    const auto& outcomes = settings_.signIns;
    const SignInStatus status =
        outcomes.empty() ? SignInStatus::Success : outcomes[std::min(signInsTaken_, outcomes.size() - 1)];
    ++signInsTaken_;
    // Follows the latest outcome, so a failed attempt after a successful one makes open() refuse
    // again.
    signedIn_ = status == SignInStatus::Success;
    answer(status);
}

// Gathers the versions of a game, keeps the intact one with the longest played time as the main
// file and deletes the rest. With no intact version it still succeeds and hands out a handle with
// no saved values, as for a new game.
void DirectoryGamesService::open(const std::string& filename,
                                 std::function<void(SavedGameStatus, std::shared_ptr<SavedGame>)> answer) {
    if (!signedIn_) return answer(SavedGameStatus::AuthenticationError, nullptr);
    if (!safeName(filename)) return answer(SavedGameStatus::BadInputError, nullptr);
    std::error_code ec;
    fs::create_directories(settings_.directory, ec);
    const fs::path main = pathOf(filename);
    // The trailing dot tells conflicts from the main file: for slot1, "slot1.save.phone" matches
    // but "slot1.save" does not, so the main file is not listed twice.
    const std::string prefix = main.filename().string() + ".";

    // Every version of the game: the main file and the conflicts beside it.
    std::vector<fs::path> versions;
    if (fs::exists(main, ec)) versions.push_back(main);
    for (const auto& entry : fs::directory_iterator(settings_.directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.ends_with(".tmp") || name.ends_with(".damaged")) continue;
        versions.push_back(entry.path());
    }
    std::optional<Version> chosen;
    fs::path chosenPath;
    for (const auto& path : versions) {
        auto bytes = readFile(path);
        auto version = bytes ? decode(*bytes) : std::nullopt;
        if (!version) {
            engine::Log::warning("cloud save: " + path.string() + " is damaged or cut short; set aside");
            // The new ending takes the file out of later scans, which skip names ending in
            // ".damaged".
            fs::rename(path, path.string() + ".damaged", ec);
            continue;
        }
        // Strictly greater, and the main file is read first, so on equal played time the main file
        // wins.
        if (!chosen || version->playedTimeMs > chosen->playedTimeMs) {
            chosen = std::move(version);
            chosenPath = path;
        }
    }
    // The winner is written to the main file before any conflict is deleted, and a failed write
    // returns early, so the winning version is on disk throughout.
    if (chosen && chosenPath != main) {
        std::string error;
        if (!util::writeFileAtomically(main.string(), encode(chosen->bytes, chosen->playedTimeMs, chosen->description),
                                       &error)) {
            engine::Log::error("cloud save: " + error);
            return answer(SavedGameStatus::InternalError, nullptr);
        }
    }
    // The conflict is resolved once the winner is the main file.
    for (const auto& path : versions)
        if (path != main && fs::exists(path, ec)) fs::remove(path, ec);

    auto game = std::make_shared<SavedGame>();
    game->filename = filename;
    game->isOpen = true;
    if (chosen) {
        game->playedTimeMs = chosen->playedTimeMs;
        game->description = chosen->description;
    }
    answer(SavedGameStatus::Success, std::move(game));
}

void DirectoryGamesService::read(const std::shared_ptr<SavedGame>& game,
                                 std::function<void(SavedGameStatus, std::string)> answer) {
    if (!game || !game->isOpen) return answer(SavedGameStatus::BadInputError, {});
    const std::string path = pathOf(game->filename);
    std::error_code ec;
    // open() creates no file for a new game, so a missing one is a success with empty bytes, not
    // an error.
    if (!fs::exists(path, ec)) return answer(SavedGameStatus::Success, {});  // a new game
    auto bytes = readFile(path);
    auto version = bytes ? decode(*bytes) : std::nullopt;
    if (!version) {
        engine::Log::warning("cloud save: " + path + " is damaged or cut short; set aside");
        fs::rename(path, path + ".damaged", ec);
        return answer(SavedGameStatus::InternalError, {});
    }
    answer(SavedGameStatus::Success, std::move(version->bytes));
}

// Overwrites the main file without comparing played times; that comparison happens only in open().
void DirectoryGamesService::commit(const std::shared_ptr<SavedGame>& game, const std::string& bytes,
                                   int64_t playedTimeMs, const std::string& description,
                                   std::function<void(SavedGameStatus)> answer) {
    if (!game || !game->isOpen) return answer(SavedGameStatus::BadInputError);
    std::string error;
    if (!util::writeFileAtomically(pathOf(game->filename), encode(bytes, playedTimeMs, description), &error)) {
        engine::Log::error("cloud save: " + error);
        return answer(SavedGameStatus::InternalError);
    }
    // The handle is updated only after the write succeeded, so after a failure it still describes
    // the previous save.
    game->playedTimeMs = playedTimeMs;
    game->description = description;
    answer(SavedGameStatus::Success);
}

}  // namespace platform
