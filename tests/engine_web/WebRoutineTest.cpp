// Requests inside the frame loop: polled in the frame's early phase, awaited by routines.
#include <memory>

#include <gtest/gtest.h>

#include "engine/time/Routines.h"
#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "support/EngineTest.h"

namespace {

using engine::WebRequest;

class WebRoutineTest : public EngineTest {
protected:
    // Members are initialized before the constructor body runs, so the fake already exists here.
    WebRoutineTest() { engine::WebRequests::setTransport(fake); }
    std::shared_ptr<engine::FakeWebTransport> fake = std::make_shared<engine::FakeWebTransport>();
};

TEST_F(WebRoutineTest, RoutineResumesInTheFrameThatSeesTheAnswer) {
    engine::FakeWebTransport::Answer answer;
    answer.body = "{\"version\":2}";
    // A held answer stays pending until finishHeld, which lets the test watch the routine wait
    // across frames.
    answer.held = true;
    fake->answer("http://server/updateinfo", answer);

    std::string received;
    int resumedInFrame = -1;
    // The routine reaches the captured locals through this closure, so the closure must outlive
    // it. That is why it has a name instead of being a temporary.
    auto check = [&]() -> engine::Routine {
        auto request = WebRequest::get("http://server/updateinfo");
        request->send();
        co_await request;
        received = request->text();
        resumedInFrame = static_cast<int>(engine::Time::frameCount());
    };
    engine::Routines::start(check());
    frames(2);
    EXPECT_EQ(resumedInFrame, -1);

    fake->finishHeld("http://server/updateinfo");
    frame();
    EXPECT_EQ(received, "{\"version\":2}");
    // The poll and the resumption fall in the same frame; a routine resumed one frame later would
    // record a smaller number than expected only by chance of timing, so the frame counts are
    // compared exactly.
    EXPECT_EQ(resumedInFrame, static_cast<int>(engine::Time::frameCount()));
}

TEST_F(WebRoutineTest, EngineResetAbortsRequestsAndRestoresTheDefaults) {
    engine::FakeWebTransport::Answer answer;
    answer.held = true;
    fake->answer("http://server/slow", answer);
    auto request = WebRequest::get("http://server/slow");
    request->send();
    engine::WebSettings settings;
    settings.connectTimeoutSeconds = 1;
    engine::WebRequests::setSettings(settings);

    // No poll follows the restart, so the abort itself must set the result.
    restart();
    EXPECT_EQ(request->result(), engine::WebResult::Aborted);
    EXPECT_EQ(fake->heldCount(), 0u);
    // The timeout of 1 set above is gone and the default of 15 is back.
    EXPECT_EQ(engine::WebRequests::settings().connectTimeoutSeconds, 15);
    EXPECT_NE(engine::WebRequests::transport(), fake);

    // Polling comes back with the next send.
    engine::WebRequests::setTransport(fake);
    // The restart dropped the fake as transport, so it had to be installed again before this
    // request.
    fake->serve("http://server/fast", "ok");
    auto next = WebRequest::get("http://server/fast");
    next->send();
    frame();
    EXPECT_EQ(next->text(), "ok");
}

}  // namespace
