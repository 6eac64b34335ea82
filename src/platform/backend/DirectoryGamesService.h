#pragma once
// A games service of our own: sign-in answers as configured (in order, the last repeating),
// and saved games kept as files in a directory ("<name>.save": a JSON header line with the
// played time, description, length and SHA-256, then the bytes), replaced crash-safely on
// each commit. Other versions of a game in the directory ("<name>.save.<anything>", as
// another device leaves them) are conflicts: opening keeps the one with the longest played
// time. A version that is cut short or damaged is set aside as ".damaged", never deleted.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/GamesService.h"

namespace platform {

struct GamesServiceSettings {
    std::vector<SignInStatus> signIns{SignInStatus::Success};
    std::string playerId = "player-1";
    std::string playerName = "Player";
    std::string directory;
};

class DirectoryGamesService final : public GamesService {
public:
    explicit DirectoryGamesService(GamesServiceSettings settings) : settings_(std::move(settings)) {}

    void setDebugLogging(bool on) override { debugLogging_ = on; }
    void authenticate(std::function<void(SignInStatus)> answer) override;
    std::string playerId() const override { return signedIn_ ? settings_.playerId : std::string(); }
    std::string playerName() const override { return signedIn_ ? settings_.playerName : std::string(); }
    void open(const std::string& filename,
              std::function<void(SavedGameStatus, std::shared_ptr<SavedGame>)> answer) override;
    void read(const std::shared_ptr<SavedGame>& game,
              std::function<void(SavedGameStatus, std::string)> answer) override;
    void commit(const std::shared_ptr<SavedGame>& game, const std::string& bytes, int64_t playedTimeMs,
                const std::string& description, std::function<void(SavedGameStatus)> answer) override;

    // The file layout, for tools and tests that play another device.
    static std::string encode(const std::string& bytes, int64_t playedTimeMs, const std::string& description);
    struct Version {
        int64_t playedTimeMs = 0;
        std::string description;
        std::string bytes;
    };
    // None when the file is cut short, damaged or not a saved game.
    static std::optional<Version> decode(const std::string& file);

private:
    std::string pathOf(const std::string& filename) const;

    GamesServiceSettings settings_;
    size_t signInsTaken_ = 0;
    bool signedIn_ = false;
    bool debugLogging_ = false;
};

}  // namespace platform
