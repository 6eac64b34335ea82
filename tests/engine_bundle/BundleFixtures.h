#pragma once
// Shared pieces of the bundle tests: a fixture with a scratch directory, sample records,
// and byte surgery that keeps a damaged bundle's checksums consistent where a test needs
// the damage to reach a later check.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/ByteCodec.h"
#include "engine/bundle/Crc32c.h"
#include "engine/bundle/Records.h"
#include "support/EngineTest.h"

namespace bundle_test {

inline std::string build(engine::BundleWriter& writer) {
    std::string bytes;
    EXPECT_TRUE(writer.build(bytes)) << writer.error();
    return bytes;
}

// A knight: root with a "Properties" component, a child "Sword" placed off the root.
inline engine::ObjectTreeRecord knightTree() {
    engine::ObjectTreeRecord tree;
    tree.add("Knight");
    tree.objects[0].layer = 5;
    tree.objects[0].components.push_back(
        {"Properties", true, {{"hp", int64_t{120}}, {"title", std::string("Sir")}, {"tint", engine::Color(1, 0, 0, 1)}}});
    int sword = tree.add("Sword", 0);
    tree.objects[sword].localPosition = {0.5f, 1.0f, 0.0f};
    tree.objects[sword].active = false;
    return tree;
}

// Recomputes the table of contents' and the header's CRC-32C after a test edited them.
inline void resealHeader(std::string& bundle) {
    using engine::bundle_detail::readU32At;
    using engine::bundle_detail::writeU32At;
    const size_t header = engine::bundle_format::headerSize;
    const uint32_t tocSize = readU32At(bundle, 24);
    writeU32At(bundle, 28, engine::crc32c(std::string_view(bundle).substr(header, tocSize)));
    writeU32At(bundle, 36, engine::crc32c(std::string_view(bundle).substr(0, header - 4)));
}

// Offset of the first entry's record in the table of contents.
inline size_t firstEntryRecord(const std::string& bundle) {
    const size_t header = engine::bundle_format::headerSize;
    const size_t nameLength = uint8_t(bundle[header]) | uint8_t(bundle[header + 1]) << 8;
    return header + 2 + nameLength;
}

class BundleTest : public EngineTest {
protected:
    BundleTest() {
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("gamehost_bundle_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
    }
    ~BundleTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path dir;
};

}  // namespace bundle_test
