#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "UtilFixture.h"
#include "util/data/AtomicFile.h"
#include "util/data/DataFiles.h"

namespace {

using util::UtilProxy;

class LocalDataTest : public UtilTest {};

TEST_F(LocalDataTest, SaveWritesTheUnreadBytesToBothFilesRaw) {
    UtilProxy::saveData("player", buffer("xxPAYLOAD", 2));
    EXPECT_EQ(file("player_data.data"), "PAYLOAD");
    EXPECT_EQ(file("player_data2.data"), "PAYLOAD");
    EXPECT_EQ(bytesOf(UtilProxy::readData("player")), "PAYLOAD");
    UtilProxy::saveData("player", nullptr);  // nothing happens
    EXPECT_EQ(file("player_data.data"), "PAYLOAD");
    EXPECT_FALSE(std::filesystem::exists(directory / "player_data.data.tmp"));
}

TEST_F(LocalDataTest, ReadingFollowsTheFileRules) {
    // Never saved: both files are created empty, none is returned, a save fills them.
    EXPECT_EQ(UtilProxy::readData("fresh"), nullptr);
    EXPECT_EQ(file("fresh_data.data"), "");
    EXPECT_EQ(file("fresh_data2.data"), "");
    EXPECT_TRUE(log.contains("save 0 "));
    UtilProxy::saveData("fresh", buffer("now"));
    EXPECT_EQ(bytesOf(UtilProxy::readData("fresh")), "now");

    // An empty main file falls back to the copy; a main file with bytes wins.
    writeFile("k_data.data", "");
    writeFile("k_data2.data", "copy");
    EXPECT_EQ(bytesOf(UtilProxy::readData("k")), "copy");
    writeFile("k_data.data", "main");
    EXPECT_EQ(bytesOf(UtilProxy::readData("k")), "main");
}

TEST_F(LocalDataTest, ReadResultsShareOneBufferPerOperation) {
    UtilProxy::saveData("a", buffer("first"));
    UtilProxy::saveData("b", buffer("second"));
    auto one = UtilProxy::readData("a");
    auto two = UtilProxy::readData("b");
    EXPECT_EQ(one, two);
    EXPECT_EQ(bytesOf(one), "second");
    EXPECT_EQ(one->ReadPos(), 0);
    UtilProxy::saveLevel("a", buffer("level"));
    auto level = UtilProxy::readLevelData("a");
    EXPECT_NE(level, one);
    EXPECT_EQ(bytesOf(level), "level");
}

TEST_F(LocalDataTest, LevelFiles) {
    auto copy = UtilProxy::saveLevel("stage", buffer("..L1", 2));
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, "L1");
    EXPECT_EQ(file("stage_level.data"), "L1");
    EXPECT_FALSE(UtilProxy::saveLevel("stage", nullptr));
    UtilProxy::clearLevelData("stage");
    EXPECT_EQ(file("stage_level.data"), "<missing>");
    UtilProxy::clearLevelData("stage");  // nothing to remove
    EXPECT_EQ(UtilProxy::readLevelData("stage"), nullptr);
    EXPECT_EQ(file("stage_level.data"), "");
}

TEST_F(LocalDataTest, FailedWritesReportAndKeepTheOldSave) {
    UtilProxy::saveData("slot", buffer("old"));
    // A directory where the copy's temporary file must go makes the first write fail.
    std::filesystem::create_directory(directory / "slot_data2.data.tmp");
    UtilProxy::saveData("slot", buffer("new"));
    EXPECT_EQ(diskFullCalls, 1);
    EXPECT_EQ(log.texts(engine::LogSeverity::Info).front(), "save fail:");
    EXPECT_EQ(file("slot_data.data"), "old");
    EXPECT_EQ(file("slot_data2.data"), "old");

    // The level save still hands back its copy when the write fails.
    std::filesystem::create_directory(directory / "slot_level.data.tmp");
    auto copy = UtilProxy::saveLevel("slot", buffer("lv"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, "lv");
    EXPECT_EQ(diskFullCalls, 2);
}

TEST_F(LocalDataTest, ReadsThatCannotWorkRaise) {
    std::filesystem::create_directory(directory / "dir_data.data");
    EXPECT_THROW(UtilProxy::readData("dir"), std::runtime_error);
}

TEST_F(LocalDataTest, KeysCannotLeaveTheDataDirectory) {
    for (const std::string& key : std::vector<std::string>{"../escape", "a/b", "a\\b", std::string("nul\0x", 5)}) {
        EXPECT_THROW(UtilProxy::saveData(key, buffer("x")), std::invalid_argument) << key;
        EXPECT_THROW(UtilProxy::readData(key), std::invalid_argument) << key;
    }
    EXPECT_FALSE(std::filesystem::exists(directory.parent_path() / "escape_data.data"));
    // Dots alone stay inside: the suffix is always appended to the key.
    UtilProxy::saveData("..", buffer("dots"));
    EXPECT_EQ(file(".._data.data"), "dots");
}

TEST_F(LocalDataTest, KeysTooLongForAFileNameAreRefusedOnEveryCallAndTheLongestWorks) {
    const std::string longest(util::DataFiles::maxKeyLength, 'k');
    UtilProxy::saveData(longest, buffer("kept"));
    UtilProxy::saveLevel(longest, buffer("level"));
    EXPECT_EQ(bytesOf(UtilProxy::readData(longest)), "kept");
    EXPECT_EQ(bytesOf(UtilProxy::readLevelData(longest)), "level");
    EXPECT_EQ(diskFullCalls, 0);

    const std::string tooLong(300, 'k');
    const std::string refusal = "UtilProxy: a data key may have at most 240 bytes; this one has 300";
    const std::vector<std::function<void()>> calls = {
        [&] { UtilProxy::saveData(tooLong, buffer("x")); }, [&] { UtilProxy::readData(tooLong); },
        [&] { UtilProxy::saveLevel(tooLong, buffer("x")); }, [&] { UtilProxy::readLevelData(tooLong); },
        [&] { UtilProxy::clearLevelData(tooLong); }};
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), refusal);
        }
    }
    EXPECT_EQ(diskFullCalls, 0);  // not a full disk
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 3);  // the longest key's files only
}

TEST_F(LocalDataTest, SavesAndReadsNeverGoThroughALink) {
    namespace fs = std::filesystem;
    const fs::path outside = directory.parent_path() / (directory.filename().string() + "-outside");
    fs::create_directories(outside);
    std::ofstream(outside / "target") << "keep";
    // Links where the temporary copy and the main save go: the save lands in files of its own.
    fs::create_symlink(outside / "target", directory / "slot_data2.data.tmp");
    fs::create_symlink(outside / "target", directory / "slot_data.data");
    UtilProxy::saveData("slot", buffer("new"));
    EXPECT_EQ(diskFullCalls, 0);
    EXPECT_FALSE(fs::is_symlink(directory / "slot_data.data"));
    EXPECT_EQ(file("slot_data.data"), "new");
    EXPECT_EQ(file("slot_data2.data"), "new");
    // A dangling link where a save is read would create its target: refused.
    fs::create_symlink(outside / "created", directory / "other_data.data");
    EXPECT_THROW(UtilProxy::readData("other"), std::runtime_error);
    EXPECT_FALSE(fs::exists(outside / "created"));
    std::ifstream target(outside / "target");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "keep");
    fs::remove_all(outside);
}

// A save cut off at any step, as by a crash, leaves a whole save behind: the old one or the
// new one, in both files. The save runs in a child process that ends itself at the step.
TEST_F(LocalDataTest, ASaveCutOffAtAnyStepLeavesAWholeSave) {
    const std::string oldSave(50000, 'o');
    const std::string newSave(70000, 'n');
    const std::vector<std::string> points = {"open", "write-half", "written", "synced", "renamed"};
    for (const std::string target : {"_data2.data", "_data.data"}) {
        for (const auto& point : points) {
            UtilProxy::saveData("crash", buffer(oldSave));
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                util::setAtomicWriteHook([&](std::string_view reached, const std::string& path) {
                    if (reached == point && path.ends_with(target)) _exit(0);
                });
                UtilProxy::saveData("crash", buffer(newSave));
                _exit(3);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << target << " " << point;
            const std::string read = bytesOf(UtilProxy::readData("crash"));
            EXPECT_TRUE(read == oldSave || read == newSave) << target << " " << point << ": " << read.size() << " bytes";
            for (const char* name : {"crash_data.data", "crash_data2.data"}) {
                const std::string bytes = file(name);
                EXPECT_TRUE(bytes == oldSave || bytes == newSave) << name << " after " << target << " " << point;
            }
            // The copy is always written before the main file is touched.
            if (target == "_data.data") {
                EXPECT_EQ(file("crash_data2.data"), newSave) << point;
            }
        }
    }
}

}  // namespace
