/*
 * Maps keys to save files in one directory and reads, writes and removes them. Every path made
 * from a key goes through path(), which checks the key first, so a bad key throws before the disk
 * is touched. Writes go through writeFileAtomically and report failure by their result, while
 * readOrCreate takes a finished path and throws.
 */
#include "util/data/DataFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "util/data/AtomicFile.h"

namespace util {

void DataFiles::checkKey(std::string_view key) {
    // The explicit length 3 is needed: without it the view would end at the NUL and that byte
    // would not be searched for.
    if (key.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        throw std::invalid_argument("UtilProxy: a data key may not contain '/', '\\' or NUL: " + std::string(key));
    // The suffix "_data2.data.tmp" takes 15 of 255 bytes, so a key of 240 bytes passes and one of
    // 241 throws.
    if (key.size() > maxKeyLength)
        throw std::invalid_argument("UtilProxy: a data key may have at most " + std::to_string(maxKeyLength) +
                                    " bytes; this one has " + std::to_string(key.size()));
}

std::string DataFiles::path(std::string_view key, const char* suffix) const {
    checkKey(key);
    return directory_ + "/" + std::string(key) + suffix;
}

bool DataFiles::saveData(std::string_view key, std::string_view bytes, std::string* error) const {
    const std::string copy = copyPath(key);
    const std::string main = dataPath(key);
    // If the copy fails, the main file is not touched; if the main file fails, the copy already
    // holds the new bytes.
    return writeFileAtomically(copy, bytes, error) && writeFileAtomically(main, bytes, error);
}

bool DataFiles::saveLevel(std::string_view key, std::string_view bytes, std::string* error) const {
    return writeFileAtomically(levelPath(key), bytes, error);
}

std::string DataFiles::readOrCreate(const std::string& path) {
    // A link there is refused: creating through it would make a file outside the directory.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw std::runtime_error("cannot read " + path + ": not a regular file");
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may change errno, so the read's error is kept for the message.
            int saved = errno;
            ::close(fd);
            throw std::runtime_error("cannot read " + path + ": " + std::strerror(saved));
        }
        // Zero means end of file; a file just created ends at once and gives an empty string.
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void DataFiles::clearLevel(std::string_view key) const {
    const std::string level = levelPath(key);
    ::unlink(level.c_str());
}

}  // namespace util
