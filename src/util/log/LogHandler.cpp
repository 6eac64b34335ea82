/*
 * Passes each message on to the engine log at the severity of the method called.
 */
#include "util/log/LogHandler.h"

#include <stdexcept>

#include "engine/log/Log.h"

namespace util {

void EngineLogHandler::Info(const std::string& message, uint32_t) { engine::Log::info(message); }
void EngineLogHandler::Warning(const std::string& message) { engine::Log::warning(message); }
void EngineLogHandler::Error(const std::string& message) { engine::Log::error(message); }
// The engine call is given an exception object, so the text travels inside one.
void EngineLogHandler::Exception(const std::string& message) {
    engine::Log::exception(std::runtime_error(message));
}

// Created on the first call; later calls share it.
std::shared_ptr<ILogHandler> defaultLogHandler() {
    static const std::shared_ptr<ILogHandler> handler = std::make_shared<EngineLogHandler>();
    return handler;
}

}  // namespace util
