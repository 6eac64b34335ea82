#pragma once
// The content system's one initialization: reads the package description and the version
// list, copies the package's manifests into the download directory, prefers a version list
// accepted by an earlier start-up update when it is newer, and loads every manifest. Until
// it has succeeded, address and label lookups are not valid.
//
// There is one request per process. The first initializeAsync() creates and sends it with
// `completed` as its callback; later calls return the same request, and once it is complete
// each of them announces its completion again (on a later scheduler pass).
#include <functional>
#include <memory>
#include <string>

#include "content/init/IInitializeHandler.h"
#include "content/request/Request.h"

namespace content {

class InitializeRequest final : public Request {
public:
    static constexpr const char* kTypeName = "InitializeRequest";
    const char* typeName() const override { return kTypeName; }

    using HandlerFactory = std::function<std::unique_ptr<IInitializeHandler>()>;
    // Makes the handler when the request is created; the runtime handler by default.
    static HandlerFactory& createHandler();

    static std::shared_ptr<InitializeRequest> initializeAsync(Callback completed);
    // The single request, or none before the first initializeAsync().
    static std::shared_ptr<InitializeRequest> instance();

    // Whoever shows the catalogue's version (the loading screen) hears of each completion
    // with the version list's text form.
    static std::function<void(const std::string& versionText)>& versionShown();

    InitializeRequest();

    std::unique_ptr<IInitializeHandler> initializeHandler;
    float _startTime = 0;  // real time at start

protected:
    void onStart() override;
    void onUpdate() override;
    void onComplete() override;
};

}  // namespace content
