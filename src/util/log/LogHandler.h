#pragma once
// Where LogEx sends the messages it accepts. Messages arrive in their text form; the
// default handler writes them to the engine log at the matching severity.
#include <cstdint>
#include <memory>
#include <string>

namespace util {

class ILogHandler {
public:
    virtual ~ILogHandler() = default;
    // `logLevel` is the message's own level: 3 for plain information, 3 + n for detail level n.
    virtual void Info(const std::string& message, uint32_t logLevel) = 0;
    virtual void Warning(const std::string& message) = 0;
    virtual void Error(const std::string& message) = 0;
    virtual void Exception(const std::string& message) = 0;
};

// Info (whatever its level), warning, error and exception go to the engine log.
class EngineLogHandler final : public ILogHandler {
public:
    void Info(const std::string& message, uint32_t logLevel) override;
    void Warning(const std::string& message) override;
    void Error(const std::string& message) override;
    void Exception(const std::string& message) override;
};

std::shared_ptr<ILogHandler> defaultLogHandler();

}  // namespace util
