#pragma once
// Whole-file writes that survive a crash at any moment: the bytes go to "<path>.tmp",
// are flushed to disk, and the temporary file is renamed over `path` (then the directory
// entry is flushed). A reader sees the old file or the new one, never a part. No symbolic
// link is followed: one at "<path>.tmp" is removed, one at `path` is replaced.
#include <functional>
#include <string>
#include <string_view>

namespace util {

// False with `error` set when any step fails; the old file is then untouched and the
// temporary file removed.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Crash points for tests: the hook is called with "open", "write-half", "written",
// "synced" and "renamed" as the write reaches each step (a test process may end itself
// there to leave what a crash would leave).
void setAtomicWriteHook(std::function<void(std::string_view point, const std::string& path)> hook);

}  // namespace util
