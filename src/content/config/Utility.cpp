#include "content/config/Utility.h"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/config/FileAccess.h"
#include "engine/app/Application.h"
#include "engine/file/ConfinedPath.h"

namespace content {

void Utility::defaultDirectonry(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return;
    std::error_code ec;
    if (std::filesystem::exists(parent, ec)) return;
    std::filesystem::create_directories(parent, ec);
    if (ec) contentLog(engine::LogSeverity::Error, fmt::format("{}: {}", parent.string(), ec.message()));
}

std::string Utility::toHash(std::span<const uint8_t> data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(data.size() * 2, '0');
    for (size_t i = 0; i < data.size(); ++i) {
        text[2 * i] = digits[data[i] >> 4];
        text[2 * i + 1] = digits[data[i] & 0x0f];
    }
    return text;
}

std::string Utility::formatBytes(uint64_t bytes) {
    if (bytes == 0) return "0 B";
    for (size_t i = 0; i < std::size(byteUnits); ++i) {
        if (bytes < byteUnits[i]) continue;
        // Two decimals rounded half away from zero, then trailing zeros and point dropped.
        double quotient = static_cast<double>(bytes) / static_cast<double>(byteUnits[i]);
        std::string number = fmt::format("{:.2f}", std::round(quotient * 100.0) / 100.0);
        while (number.back() == '0') number.pop_back();
        if (number.back() == '.') number.pop_back();
        return fmt::format("{} {}", number, byteUnitNames[i]);
    }
    return "0 B";
}

Platform Utility::getPlatform() {
    // Only a Windows standalone player counts as Windows; the engine layer has none, so
    // every build here, editors included, reports Android.
    return Platform::Android;
}

std::string Utility::getProtocol() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::OSXEditor:
        case engine::RuntimePlatform::IPhonePlayer: return "file://";
        case engine::RuntimePlatform::WindowsEditor: return "file:///";
        default: return "";
    }
}

bool Utility::readCatalogueText(const std::string& fileName, std::string& text) {
    std::string error;
    switch (readWholeFile(fileName, text, error)) {
        case ReadResult::Read: return true;
        case ReadResult::Missing: return false;
        case ReadResult::Failed: break;
    }
    // Unreadable is not corrupt: the file is kept, the caller gets a fresh record.
    contentLog(engine::LogSeverity::Error, error);
    return false;
}

void Utility::discardCorruptFile(const std::string& fileName, const std::string& error) {
    contentLog(engine::LogSeverity::Error, fmt::format("{}: {}", fileName, error));
    // Catalogue files live in the download directory: no link below it is followed.
    std::string refusal;
    if (engine::confined::componentsBelow(fileName, Assets::downloadDataPath()).empty()) {
        std::error_code ec;
        std::filesystem::remove(fileName, ec);
    } else if (!engine::confined::removeFile(Assets::downloadDataPath(), fileName, &refusal) && !refusal.empty()) {
        contentLog(engine::LogSeverity::Error, refusal);
    }
}

void Utility::reportBadJson(const std::string& error) { contentLog(engine::LogSeverity::Error, error); }

}  // namespace content
