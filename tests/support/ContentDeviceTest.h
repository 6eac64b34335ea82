/*
 * Test classes derive from the fixture and pass a name for their scratch folder. The constructor
 * points the engine's paths into that folder before it resets and configures the content system,
 * and the destructor stops the runtimes before deleting the folder. Tests put files in place with
 * the helpers, build addresses under kServer with url, and reach the web through the shared fake
 * transport.
 */
#pragma once
// A scratch device for content tests: package, download directory and temporary cache in a
// fresh temporary directory, a fresh content system with one channel and server, an
// in-memory web transport, the downloader switched on, and file helpers.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "content/ContentRuntime.h"
#include "content/config/Assets.h"
#include "content/config/Utility.h"
#include "content/download/Downloader.h"
#include "engine/app/Application.h"
#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

namespace content::testing {

inline constexpr std::string_view kServer = "http://cdn.test/content";

// Distinct bytes, so that a misplaced range shows in the comparison.
inline std::string pattern(size_t count, int seed = 0) {
    std::string bytes(count, '\0');
    // i * 7 alone would repeat every 256 bytes; i / 251 shifts it, so byte 256 is 1 where byte 0
    // is 0. Another seed gives different content of the same length.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

inline std::string md5(std::string_view bytes) {
    // Uses the content code's own hash function, so expected values come out in the form that code
    // produces.
    return Utility::computeHash(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

class ContentDeviceTest : public EngineTest {
protected:
    explicit ContentDeviceTest(const std::string& kind) {
        runtimes.add<ContentRuntime>();
        root = testFolder(kind);
        // Clears whatever an interrupted run left behind, so each test starts from an empty
        // folder.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine::Application::setStreamingAssetsPath((root / "package").string());
        engine::Application::setPersistentDataPath((root / "data").string());
        engine::Application::setTemporaryCachePath((root / "cache").string());
        Assets::reset();
        // Channel and address are set after the reset so that they belong to the fresh state.
        Assets::setChannel("taptap");
        Assets::setDownloadURL(std::string(kServer));
        engine::WebRequests::setTransport(fake);
    }
    ~ContentDeviceTest() override {
        runtimes.stop();
        // The error_code form does not throw on a file system error, which would end the program
        // if it escaped a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static std::string url(std::string_view file) { return std::string(kServer) + "/" + std::string(file); }

    static void writeFile(const std::string& path, std::string_view bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readFile(const std::string& path) {
        // A missing file reads as an empty string, the same as an empty one; use exists to tell
        // them apart.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    std::filesystem::path root;
    std::shared_ptr<engine::FakeWebTransport> fake = std::make_shared<engine::FakeWebTransport>();
};

}  // namespace content::testing
