#pragma once
// What PlayGameServices calls on the platform's games service: sign-in and one saved game.
// Answers may come on any thread; PlayGameServices is given them on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Sign-in answer: 0 signed in, 1 internal error, 2 cancelled.
enum class SignInStatus : int32_t { Success = 0, InternalError = 1, Canceled = 2 };

enum class SavedGameStatus : int32_t { Success = 1, InternalError = -2, TimeoutError = -3, AuthenticationError = -4, BadInputError = -5 };
const char* savedGameStatusName(SavedGameStatus status);

struct SavedGame {
    std::string filename;
    int64_t playedTimeMs = 0;
    std::string description;
    bool isOpen = false;
};

class GamesService {
public:
    virtual ~GamesService() = default;
    virtual void setDebugLogging(bool on) = 0;
    virtual void authenticate(std::function<void(SignInStatus)> answer) = 0;
    virtual std::string playerId() const = 0;
    virtual std::string playerName() const = 0;
    // Opens `filename`, the version with the longest played time winning any conflict.
    virtual void open(const std::string& filename,
                      std::function<void(SavedGameStatus, std::shared_ptr<SavedGame>)> answer) = 0;
    virtual void read(const std::shared_ptr<SavedGame>& game,
                      std::function<void(SavedGameStatus, std::string bytes)> answer) = 0;
    virtual void commit(const std::shared_ptr<SavedGame>& game, const std::string& bytes, int64_t playedTimeMs,
                        const std::string& description, std::function<void(SavedGameStatus)> answer) = 0;
};

}  // namespace platform
