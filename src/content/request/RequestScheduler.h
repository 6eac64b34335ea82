#pragma once
// The one scheduler of the content system's requests: one queue per request type, each
// started and advanced once per frame while the component is enabled, within a time
// budget measured on the engine's real-time clock (not scaled game time).
//
// The settings belong to content::ContentRuntime. A new owner gives maxRequests 10, autoSlicing
// on and a budget of 0; when the component starts they become 30, on and one thirtieth of
// a second. A queue takes the current maxRequests when it is created, so a queue created
// before the component starts allows 10 requests in progress and one created afterwards 30.
//
// Long steps inside a request test busy() between items and continue on the next frame
// when it is true.
#include <cstdint>
#include <memory>
#include <string_view>

#include "content/request/Request.h"
#include "content/request/RequestQueue.h"
#include "host/single/SingletonComponent.h"

namespace content {

class RequestScheduler : public host::ContentSingletonComponent<RequestScheduler> {
public:
    static constexpr const char* kTypeName = "RequestScheduler";
    const char* typeName() const override { return kTypeName; }

    // Switches the per-frame pass on (the single instance is created on first use).
    static void enable();

    // Appends the request to the queue of its type, creating the queue if needed.
    static void enqueue(std::shared_ptr<Request> request);

    // Whether this frame's budget is spent: the real time since the frame's start is
    // strictly greater than maxUpdateTimeSlice. Always false with autoSlicing off.
    static bool busy();
    // Whether any queue holds a request, waiting or in progress.
    static bool working();

    static uint8_t maxRequests();
    static void setMaxRequests(uint8_t value);
    static bool autoSlicing();
    static void setAutoSlicing(bool value);
    static float maxUpdateTimeSlice();  // seconds
    static void setMaxUpdateTimeSlice(float seconds);
    // Real time since start-up, taken when the current (or last) pass began.
    static double frameStartTime();

    // One frame's pass over every queue, in creation order; the queues after one that ran
    // out of budget wait for the next frame. The component runs this once per frame.
    static void runFrame();

    static RequestQueue* findQueue(std::string_view key);

protected:
    void start() override;
    void update() override { runFrame(); }
};

}  // namespace content
