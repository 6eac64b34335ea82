#pragma once
// The game's local data files in one directory, one set per key:
//   key + "_data.data"   the main save (read first)
//   key + "_data2.data"  the second copy (read when the main file is empty)
//   key + "_level.data"  the level save
// A file is exactly the saved bytes: no header, length, checksum, compression or cipher.
//
// Saving writes the copy completely, then the main file, each through a crash-safe
// replace (AtomicFile.h), so every file always holds a whole save, old or new.
//
// The key goes into the file name unchanged; a key that could leave the directory (with
// '/', '\' or a NUL byte), or one too long for a file name, is refused with
// std::invalid_argument before anything is touched.
#include <optional>
#include <string>
#include <string_view>

namespace util {

class DataFiles {
public:
    // Bytes of the longest key: a file name has at most 255, and the longest one a key goes
    // into is the copy's temporary file, key + "_data2.data.tmp". Every key that could ever
    // be saved stays within it.
    static constexpr size_t maxKeyLength = 255 - std::string_view("_data2.data.tmp").size();

    explicit DataFiles(std::string directory) : directory_(std::move(directory)) {}

    std::string dataPath(std::string_view key) const { return path(key, "_data.data"); }
    std::string copyPath(std::string_view key) const { return path(key, "_data2.data"); }
    std::string levelPath(std::string_view key) const { return path(key, "_level.data"); }

    // The copy, then (only if that worked) the main file. False with `error` on failure.
    bool saveData(std::string_view key, std::string_view bytes, std::string* error) const;
    bool saveLevel(std::string_view key, std::string_view bytes, std::string* error) const;

    // The bytes of a file, creating it empty when missing. Throws std::runtime_error when it
    // cannot be created or read (a symbolic link there is not followed).
    static std::string readOrCreate(const std::string& path);
    // Removes the level file if present.
    void clearLevel(std::string_view key) const;

    static void checkKey(std::string_view key);

private:
    std::string path(std::string_view key, const char* suffix) const;
    std::string directory_;
};

}  // namespace util
