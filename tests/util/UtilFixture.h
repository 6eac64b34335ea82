/*
 * Gives the util tests their isolated environment and helpers for raw bytes in buffers and files.
 * Setup and teardown both reset UtilProxy, because its state is static and outlives a single test.
 */
#pragma once
// A fresh engine whose persistent data directory is a private temp directory, with
// UtilProxy back at its start-up state and failed saves counted instead of reaching Lua.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/app/Application.h"
#include "serialize/buffer/TBinaryData.h"
#include "support/EngineTest.h"
#include "util/data/UtilProxy.h"

class UtilTest : public EngineTest {
protected:
    UtilTest() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a modifiable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "gamehost-util-XXXXXX").string();
        if (::mkdtemp(pattern.data())) directory = pattern;
        engine::Application::setPersistentDataPath(directory.string());
        util::UtilProxy::reset();
        util::UtilProxy::setDiskFullHandler([this] { ++diskFullCalls; });
    }
    ~UtilTest() override {
        // The disk-full handler captures this fixture and must not outlive it.
        util::UtilProxy::reset();
        // The error_code overload does not throw, as an exception leaving a destructor would end
        // the test run.
        std::error_code ec;
        std::filesystem::remove_all(directory, ec);
    }

    static std::shared_ptr<serialize::TBinaryData> buffer(const std::string& bytes, int skip = 0) {
        auto bin = std::make_shared<serialize::TBinaryData>();
        bin->WriteUnsafeBuff(bytes.data(), 0, static_cast<int32_t>(bytes.size()));
        // Reading moves the read position: "abc" with skip 1 leaves "bc" unread.
        for (int i = 0; i < skip; ++i) bin->ReadByte();
        return bin;
    }
    static std::string bytesOf(const std::shared_ptr<serialize::TBinaryData>& bin) {
        if (!bin) return "<none>";
        // Starts at the read position, so bytes already consumed are left out.
        return std::string(reinterpret_cast<const char*>(bin->Buff()->data()) + bin->ReadPos(),
                           static_cast<size_t>(bin->Size()));
    }
    std::string file(const std::string& name) const {
        std::ifstream in(directory / name, std::ios::binary);
        // Tells an absent file from an empty one, which gives "".
        if (!in) return "<missing>";
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeFile(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // the caller goes on.
        std::ofstream(directory / name, std::ios::binary) << bytes;
    }

    std::filesystem::path directory;
    int diskFullCalls = 0;
};
