#pragma once
// Downloads against an in-memory transport on a hand-driven clock: a scratch device whose
// download directory, temporary cache and package lie in a fresh temporary directory, the
// downloader switched on, and helpers for files and the canned server.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <chrono>

#include <unistd.h>

#include "content/config/Assets.h"
#include "content/config/Utility.h"
#include "content/download/DownloadContent.h"
#include "content/download/DownloadRequest.h"
#include "content/download/Downloader.h"
#include "engine/app/Application.h"
#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"
#include "support/EngineTest.h"

namespace content::testing {

inline constexpr std::string_view kServer = "http://cdn.test/content";

// Distinct bytes, so that a misplaced range shows in the comparison.
inline std::string pattern(size_t count, int seed = 0) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

inline std::string md5(std::string_view bytes) {
    return Utility::computeHash(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

class DownloadFixture : public EngineTest {
protected:
    DownloadFixture() {
        root = std::filesystem::temp_directory_path() /
               ("gamehost-download-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine::Application::setStreamingAssetsPath((root / "package").string());
        engine::Application::setPersistentDataPath((root / "data").string());
        engine::Application::setTemporaryCachePath((root / "cache").string());
        Assets::reset();
        Assets::setChannel("taptap");
        Assets::setDownloadURL(std::string(kServer));
        engine::WebRequests::setTransport(fake);
        Downloader::enable();
    }
    ~DownloadFixture() override {
        engine::resetForTests();
        Assets::reset();
        engine::Application::reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static std::string url(std::string_view file) { return std::string(kServer) + "/" + std::string(file); }
    static std::string savePath(std::string_view file) { return Assets::getDownloadDataPath(file); }

    static void writeFile(const std::string& path, std::string_view bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    // Serves `body` for `file` and makes its content with the body's size and hash.
    std::shared_ptr<DownloadContent> served(std::string_view file, const std::string& body) {
        fake->serve(url(file), body);
        return DownloadContent::getContent(url(file), savePath(file), md5(body), body.size());
    }
    // The same, answered only when the test releases it.
    std::shared_ptr<DownloadContent> held(std::string_view file, const std::string& body) {
        engine::FakeWebTransport::Answer answer;
        answer.body = body;
        answer.held = true;
        fake->answer(url(file), answer);
        return DownloadContent::getContent(url(file), savePath(file), md5(body), body.size());
    }

    // Runs frames until the request is done; false after `limit` frames.
    bool runUntilDone(const std::shared_ptr<DownloadRequest>& request, int limit = 20) {
        for (int i = 0; i < limit && !request->isDone(); ++i) frame();
        return request->isDone();
    }

    size_t sentCount(std::string_view file) const {
        size_t count = 0;
        for (const auto& sent : fake->sent()) count += sent.url == url(file);
        return count;
    }
    std::string lastRange(std::string_view file) const {
        std::string range;
        for (const auto& sent : fake->sent())
            if (sent.url == url(file)) range = sent.header("Range");
        return range;
    }

    std::filesystem::path root;
    std::shared_ptr<engine::FakeWebTransport> fake = std::make_shared<engine::FakeWebTransport>();
};

}  // namespace content::testing
