#pragma once
// Sign-in to the platform's games service and its one cloud saved game. The service's
// answers are handed to this wrapper on the main thread (through SDKDispatcher). A failed
// sign-in is retried from Update, at most once per 60 s of real time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/GamesService.h"

namespace platform {

class PlayGameServices : public std::enable_shared_from_this<PlayGameServices> {
public:
    static constexpr float loginRetrySeconds = 60;

    explicit PlayGameServices(std::shared_ptr<GamesService> service);

    void login();
    void login2();
    void OnLogin(SignInStatus status);
    void Update();
    void SaveGame(const std::string& data);
    void OpenSavedGame();
    void OpenSavedGame(const std::string& filename);
    void OnSavedGameOpened(SavedGameStatus status, std::shared_ptr<SavedGame> game);
    void LoadGameData();
    void OnSavedGameDataRead(SavedGameStatus status, const std::string& data);

    std::function<void()> loginSuccAction;
    std::function<void(const std::optional<std::string>&)> loadSuccAction;
    bool loginSucc = false;
    bool loginLua = false;
    bool isSaveGameOpen = false;
    std::shared_ptr<SavedGame> _game;
    bool readSuccess = false;
    std::string _saveDatas;
    std::chrono::system_clock::time_point mLoadedTime;
    int32_t loginStatus = -1;
    float loginWaitTime = 0;
    std::string googleId, googleNickName;

private:
    // False (after logging `waitMessage`) while the last request is under 60 s old.
    bool mayRequest(const char* waitMessage);
    void authenticate();
    // The service's answer, run on the main thread while this wrapper lives.
    template <class... Args>
    std::function<void(Args...)> onMainThread(void (PlayGameServices::*handler)(Args...));

    std::shared_ptr<GamesService> service_;
    bool requested_ = false;
};

}  // namespace platform
