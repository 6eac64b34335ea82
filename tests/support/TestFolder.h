#pragma once
// The running test's scratch folder below the system's temp directory,
// gamehost-<kind>-<pid>-<test name>, so that a leftover says whose it is. The slash in a
// parameterised test's name ("Case/0") becomes '_': a nested folder would outlive the
// remove_all of the path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

inline std::filesystem::path testFolder(const std::string& kind) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return std::filesystem::temp_directory_path() / ("gamehost-" + kind + "-" + std::to_string(::getpid()) + "-" + name);
}
