/*
 * Drives sign-in and the cloud save as two small state machines fed by the service's answers.
 * Sign-in moves through loginStatus: -1 without an answer, then 0, 1 or 2, which Update either
 * passes to the facade or retries. A save needs an open game; without one the data wait in
 * _saveDatas while the game is opened. The first successful open leads to a read, and once a read
 * has succeeded later opens write the waiting data.
 */
#include "platform/services/PlayGameServices.h"

#include <ctime>
#include <tuple>

#include "engine/time/Time.h"
#include "platform/facade/VelaSdkInterface.h"
#include "platform/services/SDKDispatcher.h"

namespace platform {
namespace {
const char* trueFalse(bool value) { return value ? "True" : "False"; }

std::string localDateTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // The reentrant form fills a local struct, so no static buffer is shared between threads.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
}  // namespace

const char* savedGameStatusName(SavedGameStatus status) {
    switch (status) {
        case SavedGameStatus::Success: return "Success";
        case SavedGameStatus::InternalError: return "InternalError";
        case SavedGameStatus::TimeoutError: return "TimeoutError";
        case SavedGameStatus::AuthenticationError: return "AuthenticationError";
        case SavedGameStatus::BadInputError: return "BadInputError";
    }
    // Reached only by a number outside the enum, which a cast can produce.
    return "InternalError";
}

PlayGameServices::PlayGameServices(std::shared_ptr<GamesService> service)
    : mLoadedTime(engine::Time::wallNow()), service_(std::move(service)) {}

// Wraps a handler so that it can be called from whatever thread the service uses. The arguments
// are copied into a tuple because a reference parameter, such as the bytes read, may be gone when
// the task runs. The weak pointer is locked only inside the task, so an answer that outlives this
// object is dropped. That needs an owning shared_ptr: without one the weak pointer is empty and no
// handler runs.
template <class... Args>
std::function<void(Args...)> PlayGameServices::onMainThread(void (PlayGameServices::*handler)(Args...)) {
    std::weak_ptr<PlayGameServices> self = weak_from_this();
    return [self, handler](Args... args) {
        SDKDispatcher::PostTask([self, handler, values = std::make_tuple(std::decay_t<Args>(args)...)]() mutable {
            auto live = self.lock();
            if (!live) return;
            std::apply([&](auto&... a) { ((*live).*handler)(a...); }, values);
        });
    };
}

// Shared by login and login2, so a request from either delays both: after one at 10 s, the next
// goes out from 70 s on. requested_ is needed because loginWaitTime starts at 0, which would
// otherwise block a first request during the first minute.
bool PlayGameServices::mayRequest(const char* waitMessage) {
    const auto now = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (requested_ && now - loginWaitTime < loginRetrySeconds) {
        VelaSdkInterface::Log(waitMessage);
        return false;
    }
    requested_ = true;
    loginWaitTime = now;
    return true;
}

void PlayGameServices::authenticate() { service_->authenticate(onMainThread(&PlayGameServices::OnLogin)); }

void PlayGameServices::login() {
    if (loginStatus == 0) return;
    if (!mayRequest("google login1 wait")) return;
    VelaSdkInterface::Log("google play1");
    service_->setDebugLogging(true);
    authenticate();
}

void PlayGameServices::login2() {
    if (loginStatus == 0) return;
    if (!mayRequest("google login2 wait")) return;
    VelaSdkInterface::Log("google play2");
    authenticate();
}

void PlayGameServices::OnLogin(SignInStatus status) {
    // Set for failures as well; loginStatus tells how the sign-in ended.
    loginSucc = true;
    loginStatus = static_cast<int32_t>(status);
    if (status == SignInStatus::Success) {
        googleId = service_->playerId();
        googleNickName = service_->playerName();
    }
}

void PlayGameServices::Update() {
    if (loginLua) return;
    if (loginStatus == 1 || loginStatus == 2) {
        // The failure stays until a new request may go out, so that it is retried once the
        // minute has passed rather than forgotten by a request refused for waiting.
        if (requested_ && engine::Time::realtimeSinceStartup() - loginWaitTime < loginRetrySeconds) return;
        // With -1 neither branch of Update runs until OnLogin brings the next answer.
        loginStatus = -1;
        login2();
    } else if (loginStatus == 0) {
        VelaSdkInterface::Log("Google OnLogin1" + googleId);
        if (googleId.empty()) {
            VelaSdkInterface::Log("Google OnLogin2, no googleid");
            return;
        }
        // loginLua ends the polling only after the facade accepts the sign-in; a false return
        // means another try at the next Update.
        if (VelaSdkInterface::OnLoginSuccess(PLAT::GOOGLE, googleId, googleNickName)) loginLua = true;
    }
}

void PlayGameServices::SaveGame(const std::string& data) {
    VelaSdkInterface::Log(std::string("google play SaveGame:") + trueFalse(isSaveGameOpen));
    // Kept before any check, so that a reopened game can pick it up; empty data clears what was
    // waiting.
    _saveDatas = data;
    if (data.empty()) return;
    if (isSaveGameOpen && _game && _game->isOpen) {
        const auto now = engine::Time::wallNow();
        // Milliseconds since this object was constructed: 90 s gives 90000.
        const auto played = std::chrono::duration_cast<std::chrono::milliseconds>(now - mLoadedTime).count();
        service_->commit(_game, data, played, "Saved game at " + localDateTime(now),
                         [self = weak_from_this()](SavedGameStatus status) {
                             SDKDispatcher::PostTask([self, status] {
                                 if (self.lock())
                                     VelaSdkInterface::Log(std::string("google play SaveGame back:") +
                                                           savedGameStatusName(status));
                             });
                         });
        return;
    }
    // The handle may have closed while the flag was still true, and OpenSavedGame returns at once
    // unless the flag is cleared.
    isSaveGameOpen = false;
    OpenSavedGame();
}

void PlayGameServices::OpenSavedGame() {
    VelaSdkInterface::Log(std::string("google play OpenSavedGame:") + trueFalse(isSaveGameOpen));
    if (isSaveGameOpen) return;
    OpenSavedGame(_game ? _game->filename : "saveVela");
}

void PlayGameServices::OpenSavedGame(const std::string& filename) {
    VelaSdkInterface::Log("google play OpenSavedGame");
    service_->open(filename, onMainThread(&PlayGameServices::OnSavedGameOpened));
}

void PlayGameServices::OnSavedGameOpened(SavedGameStatus status, std::shared_ptr<SavedGame> game) {
    VelaSdkInterface::Log(std::string("google play OnSavedGameOpened:") + savedGameStatusName(status));
    if (status != SavedGameStatus::Success || !game) return;
    _game = std::move(game);
    VelaSdkInterface::Log(std::string("google play OnPlayerDataOpenEvent:") + trueFalse(isSaveGameOpen));
    isSaveGameOpen = true;
    VelaSdkInterface::Log(std::string("google play OnPlayerDataOpenEvent2:") + trueFalse(isSaveGameOpen));
    // The isOpen test prevents a loop: with a closed handle SaveGame would request another open,
    // which would lead back here.
    if (readSuccess && _game->isOpen && !_saveDatas.empty()) SaveGame(_saveDatas);
    if (!readSuccess) LoadGameData();
}

void PlayGameServices::LoadGameData() {
    VelaSdkInterface::Log("google play LoadGameData:");
    service_->read(_game, onMainThread(&PlayGameServices::OnSavedGameDataRead));
}

void PlayGameServices::OnSavedGameDataRead(SavedGameStatus status, const std::string& data) {
    VelaSdkInterface::Log(std::string("google play OnSavedGameDataRead:") + savedGameStatusName(status));
    if (!data.empty()) VelaSdkInterface::Log("google play OnSavedGameDataRead2:" + std::to_string(data.size()));
    if (status != SavedGameStatus::Success) return;
    VelaSdkInterface::Log("google play OnPlayerDataReadEvent:");
    readSuccess = true;
    // An empty save still counts as a successful read and reaches the scripts as no value.
    if (loadSuccAction) loadSuccAction(data.empty() ? std::nullopt : std::optional<std::string>(data));
}

}  // namespace platform
