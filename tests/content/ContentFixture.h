/*
 * Sets up and clears away the surroundings a content test runs in. SetUp empties the directory
 * before starting the runtimes and then sets the four application paths beneath it; TearDown goes
 * the other way and stops the runtimes before deleting. Tests build locations with path() and move
 * raw bytes with writeFile() and readFile().
 */
#pragma once
// A scratch device for content tests: fresh engine and content owners, the application's
// locations pointing into a fresh temporary directory, and the content settings start from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/ContentRuntime.h"
#include "content/config/Assets.h"
#include "content/config/LauncherParam.h"
#include "engine/EngineRuntime.h"
#include "engine/app/Application.h"
#include "engine/time/Time.h"
#include "support/Runtimes.h"
#include "support/TestFolder.h"

namespace content::testing {

class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testFolder("content");
        // Files left by a run that ended before TearDown would otherwise leak in; a missing
        // directory is no error here.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        runtimes_.add<engine::EngineRuntime>();
        runtimes_.add<ContentRuntime>();
        engine::Application::setStreamingAssetsPath((root_ / "package").string());
        engine::Application::setPersistentDataPath((root_ / "data").string());
        engine::Application::setTemporaryCachePath((root_ / "cache").string());
        engine::Application::setDataPath((root_ / "app").string());
    }

    void TearDown() override {
        runtimes_.stop();
        std::filesystem::remove_all(root_);
    }

    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    static void writeFile(const std::string& file, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the caller reads them.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // A missing file reads as an empty string, the same as an empty file.
    static std::string readFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root_;
    Runtimes runtimes_;
};

}  // namespace content::testing
