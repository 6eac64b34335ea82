#pragma once
// Shared by the web request tests: a fresh engine and a private temp directory per test,
// file helpers, and a bounded poll loop. The transfers run on the transport's thread, so
// waiting for them means polling with a short pause in between; no assertion depends on time.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "engine/EngineRuntime.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"

namespace webtest {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Distinct bytes, so that a misplaced range shows in the comparison.
inline std::string patternBytes(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Polls until `done` holds; false after about ten seconds.
template <class Condition>
bool pollUntil(Condition done) {
    for (int i = 0; i < 2000; ++i) {
        engine::WebRequests::poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

inline bool waitDone(const std::shared_ptr<engine::WebRequest>& request) {
    return pollUntil([&] { return request->isDone(); });
}

class WebTest : public ::testing::Test {
protected:
    WebTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gamehost-web-XXXXXX").string();
        if (::mkdtemp(pattern.data())) directory = pattern;
    }
    ~WebTest() override {
        engine::WebRequests::abortAll();
        std::error_code ec;
        if (!directory.empty()) std::filesystem::remove_all(directory, ec);
    }

    engine::EngineRuntime engine;
    std::filesystem::path directory;
};

}  // namespace webtest
