#pragma once
// The start-up update screen. It initializes the content system, asks the content server
// for the current catalogue, refuses to go on when the application itself is too old,
// offers to download what is missing with its size, downloads it with speed and progress,
// stores the new catalogue, deletes the files it no longer uses and asks for a restart.
// With nothing to download it loads the "shader" label and hands over to the boot
// (handOver(), the Launcher's init in the host). Every step shows on a progress bar with
// a status line; every end but the hand-over is a message box whose one button quits.
//
// A crash at any moment leaves a game that starts: the accepted catalogue is written
// crash-safely before anything is deleted, and files are deleted only when the catalogue
// that no longer needs them has been replaced. A server list is taken only when every
// manifest it names has been fetched, verified and parsed (VersionsRequest); one that is
// unusable ends in the download error with nothing stored or deleted.
//
// One per process (single-instance component). When made without a screen, it builds a
// plain one (UpdateScreen). The routine runs once, from start(). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "content/batch/DownloadSizeRequest.h"
#include "content/catalogue/Versions.h"
#include "content/download/DownloadRequestBase.h"
#include "content/request/Request.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panels.h"
#include "engine/ui/UiCamera.h"
#include "engine/ui/Widgets.h"
#include "host/single/SingletonComponent.h"

namespace resource {

class HotUpdate : public host::SingletonComponent<HotUpdate> {
public:
    static constexpr const char* kTypeName = "HotUpdate";
    const char* typeName() const override { return kTypeName; }

    // What the message box's button does.
    enum class EStatue : int32_t { Downlaoding = 0, Downlaoded = 1, DownloadApp = 2, Error = 3 };

    // Exit statuses of the quit that ends the screen.
    static constexpr int kExitRestart = 0;  // the update is in place: start again
    static constexpr int kExitError = 1;    // an error, or a new application is needed

    // Screen elements (set up with the screen).
    std::shared_ptr<engine::ui::ProgressBar> slider;
    std::shared_ptr<engine::ui::Text> updateText;
    std::shared_ptr<engine::ui::Text> tipsText;
    std::shared_ptr<engine::ui::Button> okBtn;
    std::shared_ptr<engine::GameObject> okObject;
    std::shared_ptr<engine::ui::Text> okText;
    std::shared_ptr<engine::GameObject> probEff;
    std::shared_ptr<engine::ui::RectArea> sliderRect;
    std::shared_ptr<engine::ui::UiCamera> uiCamera;
    std::shared_ptr<engine::GameObject> sliderBg;
    std::shared_ptr<engine::GameObject> lizhi;
    engine::Transform* bgEffpoint = nullptr;
    float ratio = 1;
    std::shared_ptr<engine::ui::Text> resourcesVersionText;
    std::shared_ptr<engine::ui::Text> appVersionTex;

    float proSeconds = 2;
    float initProSeconds = 1.5f;
    float updateProSeconds = 2;
    float versionsProSeconds = 1.5f;
    float sizeProSeconds = 1.5f;
    float cutTime = 0;
    int64_t unzipCur = 0;  // not driven by the host
    int64_t unzipTotal = 0;

    std::shared_ptr<content::Versions> _versions;
    std::shared_ptr<content::Request> _boxRequest = std::make_shared<content::Request>();
    std::shared_ptr<content::DownloadRequestBase> _downloadAsync;
    EStatue _statue = EStatue::Error;
    content::EPackType PackType = content::EPackType::AllContentPack;  // the size is asked for all packs
    float bandTime = 0;
    std::string bandwidthChange;

    void onClick();
    void updateVersion();
    void updateEffPos();

    // The application-store address opened when a new application package is needed (a
    // deployment setting; empty: nothing is opened).
    static const std::string& storeAddress();
    static void setStoreAddress(std::string address);
    // Continues the boot once nothing needs downloading (the host sets the Launcher's init).
    static void setHandOver(std::function<void()> handOver);

    // How the screen ended, for the host and tests: still running, handed over, or a box.
    bool finished() const { return finished_; }
    bool handedOver() const { return handedOver_; }

protected:
    void awake() override;
    void start() override;

private:
    engine::Routine updateRoutine();
    engine::Routine showPhase(std::string_view format, float duration, std::shared_ptr<content::Request> request,
                              bool timerFollowsFrames);
    engine::Routine finishBar(std::string_view format, float duration);
    engine::Routine handOverAfterShaders();
    engine::Routine showDownload();
    // Stores the new catalogue, deletes what it no longer uses and asks for a restart.
    engine::Routine storeVersions();
    engine::Routine clearUnused(std::shared_ptr<content::Versions> old, std::shared_ptr<content::Versions> fresh);
    bool acceptVersions();
    void showBar(std::string_view format);
    void showBarValue(std::string_view format, float duration);
    static std::function<void()> handOverAction();
    void showBox(std::string message, EStatue statue, engine::LogSeverity severity);
    void logLocations();

    bool finished_ = false;
    bool handedOver_ = false;
};

}  // namespace resource
