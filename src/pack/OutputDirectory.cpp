/*
 * Builds the pack in a staging folder and then moves it to the output path. commit runs
 * checkReplaceable, fills a StagingFolder through one write helper, flushes the folders it touched
 * and does the move. Three moves are possible: a plain rename when nothing is there, an exchange,
 * or two renames with the old folder set aside. Failures leave as PackError and the StagingFolder
 * destructor clears up, so a failing step only has to throw.
 */
#include "pack/OutputDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "compile/PackError.h"
#include "content/config/FileAccess.h"
#include "content/config/SafeFileName.h"

namespace pack {
namespace {

namespace fs = std::filesystem;

// Removes the staging folder on every way out but success.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& output) {
        // The folder sits beside the output because rename and exchange work only within one file
        // system. For /out/demo the pattern is /out/.demo.packing-XXXXXX.
        std::string pattern = (output.parent_path() / ("." + output.filename().string() + ".packing-XXXXXX")).string();
        // mkdtemp writes the unique name into the pattern itself and makes the folder with mode
        // 0700, which commit widens before the move.
        if (!::mkdtemp(pattern.data()))
            throw PackError(fmt::format("{}: cannot make a staging folder ({})", pattern, std::strerror(errno)));
        path_ = pattern;
    }
    ~StagingFolder() {
        if (path_.empty()) return;
        // The error_code overload reports file system errors without throwing, as the destructor
        // may run while a PackError is in flight.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const fs::path& path() const { return path_; }
    // After an exchange the staging path holds the old output; it goes all the same.
    void keep() { path_.clear(); }

private:
    fs::path path_;
};

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: a folder that cannot be opened is passed over and commit goes on.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void OutputDirectory::checkReplaceable() const {
    std::error_code ec;
    // symlink_status does not follow links, so a path that names a link is refused as no folder,
    // even when the link leads to one.
    fs::file_status status = fs::symlink_status(path_, ec);
    if (ec || !fs::exists(status)) return;
    if (!fs::is_directory(status))
        throw PackError(fmt::format("{}: exists and is not a folder; it is left alone", path_));
    if (fs::exists(fs::path(path_) / markerName, ec)) return;
    if (fs::directory_iterator(path_, ec) == fs::directory_iterator()) return;
    throw PackError(fmt::format("{}: exists and was not written by gamehost pack; it is left alone (remove it or choose "
                                "another output folder)",
                                path_));
}

void OutputDirectory::commit(const std::vector<OutputFile>& files, const std::string& markerText) const {
    checkReplaceable();
    fs::path output = fs::absolute(path_).lexically_normal();
    // A path such as /out/demo/ has an empty file name; its parent is /out/demo, from which the
    // staging and aside names can be built.
    if (output.filename().empty()) output = output.parent_path();
    std::error_code ec;
    fs::create_directories(output.parent_path(), ec);
    if (ec) throw PackError(fmt::format("{}: {}", output.parent_path().string(), ec.message()));

    StagingFolder staging(output);
    std::set<std::string> written;
    std::set<fs::path> folders{staging.path()};
    auto write = [&](const std::string& relative, const std::string& bytes) {
        // The marker passes through the same check, so a pack file that already has the marker's
        // name is refused as a repeat.
        if (!content::isSafeFileName(relative) || !written.insert(relative).second)
            throw PackError(fmt::format("internal: bad or repeated output file \"{}\"", relative));
        fs::path target = staging.path() / relative;
        std::string error;
        if (!content::writeFileAtomically(target.string(), bytes, error)) throw PackError(error);
        folders.insert(target.parent_path());
    };
    for (const auto& file : files) write(file.path, file.bytes);
    write(markerName, markerText);
    for (const auto& folder : folders) syncFolder(folder);
    ::chmod(staging.path().c_str(), 0755);

    if (!fs::exists(fs::symlink_status(output, ec))) {
        if (::rename(staging.path().c_str(), output.c_str()) != 0)
            throw PackError(fmt::format("{}: cannot move the pack into place ({})", output.string(), std::strerror(errno)));
        staging.keep();
    } else if (::renameat2(AT_FDCWD, staging.path().c_str(), AT_FDCWD, output.c_str(), RENAME_EXCHANGE) != 0) {
        // No atomic exchange on this file system: move the old folder aside, then the new one in.
        if (errno != EINVAL && errno != ENOSYS)
            throw PackError(fmt::format("{}: cannot move the pack into place ({})", output.string(), std::strerror(errno)));
        fs::path aside = output.parent_path() / ("." + output.filename().string() + ".old");
        // A folder left under this name would block the next rename, since a folder cannot be
        // renamed onto one that has entries.
        fs::remove_all(aside, ec);
        if (::rename(output.c_str(), aside.c_str()) != 0)
            throw PackError(fmt::format("{}: cannot move the old pack aside ({})", output.string(), std::strerror(errno)));
        if (::rename(staging.path().c_str(), output.c_str()) != 0) {
            // Saved first because the rename that puts the old pack back can overwrite errno.
            int err = errno;
            ::rename(aside.c_str(), output.c_str());
            throw PackError(fmt::format("{}: cannot move the pack into place ({})", output.string(), std::strerror(err)));
        }
        staging.keep();
        fs::remove_all(aside, ec);
    }
    // After an exchange the staging folder holds the previous pack; its destructor removes it.
    syncFolder(output.parent_path());
}

}  // namespace pack
