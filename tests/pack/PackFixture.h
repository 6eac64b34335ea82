#pragma once
// Scratch folders for packer tests: a source tree built file by file (or copied from
// fixtures/), an output folder beside it, and whole-folder reads for comparing packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/EngineTest.h"
#include "support/TestFolder.h"
#include "pack/Packer.h"
#include "compile/lua/LuaChunkCompiler.h"

namespace pack::testing {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every file below `folder` by its relative path.
inline std::map<std::string, std::string> readFolder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = readBytes(entry.path());
    return files;
}

inline fs::path fixture(const std::string& name) { return fs::path(GAMEHOST_PACK_FIXTURES) / name; }

class PackTest : public EngineTest {
protected:
    PackTest() {
        root_ = testFolder("pack");
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~PackTest() override { fs::remove_all(root_); }

    fs::path source() const { return root_ / "src"; }
    fs::path output() const { return root_ / "out"; }
    void write(const std::string& relative, const std::string& bytes) const { writeBytes(source() / relative, bytes); }
    void useFixture(const std::string& name) const { fs::copy(fixture(name), source(), fs::copy_options::recursive); }

    PackResult packInto(const fs::path& out) const { return packContent({source().string(), out.string(), {}}, LuaScripts()); }
    PackResult pack() const { return packInto(output()); }

    // What sits beside the output folder: only the sources and the output, no staging left over.
    std::vector<std::string> besideOutput() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

}  // namespace pack::testing
