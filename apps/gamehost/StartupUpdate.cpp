/*
 * Runs the content update screen on the terminal and passes control on to the Launcher. begin()
 * installs the display, registers the hand-over callback and only then creates the HotUpdate
 * component; the callback later releases the terminal and calls the Launcher's init. The state
 * queries look the screen up anew on each call instead of holding a pointer to it.
 */
#include "StartupUpdate.h"

#include <poll.h>
#include <unistd.h>

#include <exception>
#include <iostream>

#include "content/download/Downloader.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TerminalDisplay.h"
#include "host/boot/Launcher.h"
#include "resource/update/HotUpdate.h"

namespace gamehost {
namespace {

// True once a line has been entered on stdin (or stdin has ended: no answer can come).
bool enterPressed() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // A zero timeout makes this a pure check, so waiting for Enter never blocks the caller.
    if (::poll(&input, 1, 0) <= 0) return false;
    char buffer[256];
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // End of input or a read error counts as Enter, otherwise a message box could wait for ever.
    if (n <= 0) return true;
    for (ssize_t i = 0; i < n; ++i)
        if (buffer[i] == '\n') return true;
    return false;
}

}  // namespace

StartupUpdate::StartupUpdate(UpdateOptions options) : options_(std::move(options)) {}

StartupUpdate::~StartupUpdate() {
    // The hand-over callback captures `this`, so it must be cleared before the object goes away.
    if (begun_) {
        engine::ui::TerminalDisplay::uninstall();
        resource::HotUpdate::setHandOver({});
    }
}

void StartupUpdate::begin(const std::shared_ptr<host::Launcher>& launcher) {
    if (begun_) return;
    begun_ = true;
    engine::ui::TerminalOptions display;
    display.out = &std::cout;
    display.terminal = ::isatty(STDOUT_FILENO) == 1;
    display.autoConfirm = options_.assumeYes || ::isatty(STDIN_FILENO) != 1;
    display.enterPressed = enterPressed;
    engine::ui::TerminalDisplay::install(std::move(display));

    resource::HotUpdate::setStoreAddress(options_.storeAddress);
    // A weak pointer keeps the stored callback from prolonging the Launcher's life; if the
    // Launcher is gone, the hand-over does nothing more.
    std::weak_ptr<host::Launcher> weakLauncher = launcher;
    resource::HotUpdate::setHandOver([this, weakLauncher] {
        engine::ui::TerminalDisplay::uninstall();  // the game has the screen from here on
        auto held = weakLauncher.lock();
        if (!held) return;
        try {
            held->init();
        } catch (const std::exception& e) {
            // The exception stops here and its text is kept for error(), so it does not pass
            // through the update screen's code.
            error_ = e.what();
        }
    });
    engine::GameObject::create(resource::HotUpdate::kTypeName)->addComponent<resource::HotUpdate>();
}

bool StartupUpdate::inProgress() const {
    if (!begun_ || engine::Application::quitRequested()) return false;
    auto screen = resource::HotUpdate::Registered();
    return screen && !screen->handedOver();
}

bool StartupUpdate::wantsPacing() const {
    if (!begun_) return false;
    auto screen = resource::HotUpdate::Registered();
    return screen && !screen->finished() && content::Downloader::isDownloading();
}

}  // namespace gamehost
