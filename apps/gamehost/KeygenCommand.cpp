/*
 * Makes a publisher key pair on disk without ever replacing an existing file. writeKeyPair first
 * checks that both names are free, then creates the folder, generates the key and writes the
 * private file before the public one. Both go through writeNewFile, which deletes its own partial
 * file when a step fails, and errors leave through failed() as status 1. keygenCommand only binds
 * the argument and returns a callback, so nothing is written while the command line is still being
 * set up.
 */
#include "KeygenCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>

#include <openssl/crypto.h>

#include "Commands.h"
#include "content/trust/SigningKey.h"

namespace gamehost {
namespace {

namespace fs = std::filesystem;

// Writes a new file (never an existing one, nor through a link) readable as `mode` says.
bool writeNewFile(const fs::path& path, std::string_view bytes, mode_t mode, std::string& error) {
    // O_EXCL makes the open itself fail when the name is taken, so a file that appears after the
    // caller's own check is still left alone.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The umask can clear bits from the mode given to open: under 077, 0644 would come out as
    // 0600. fchmod sets the exact bits before any content is written.
    bool ok = ::fchmod(fd, mode) == 0;
    // write may accept only part of the data, so each round goes on from `done`; an interrupted
    // call is simply repeated.
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // errno is saved here because close and unlink below may change it.
    if (!ok) error = std::strerror(errno);
    // close stands on the left of && so that the descriptor is released even after an earlier
    // failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

int failed(const std::string& message) {
    std::cerr << "gamehost keygen: " << message << "\n";
    return 1;
}

}  // namespace

int writeKeyPair(const std::string& directory) {
    const fs::path folder(directory);
    const fs::path privatePath = folder / privateKeyName;
    const fs::path publicPath = folder / publicKeyName;
    std::error_code ec;
    // symlink_status looks at the link itself, so even a dangling link counts as an existing file.
    for (const auto& path : {privatePath, publicPath})
        if (fs::exists(fs::symlink_status(path, ec)))
            return failed(path.string() + " exists: a new key pair would replace the one content is signed with; "
                                          "choose another folder");
    fs::create_directories(folder, ec);
    if (ec) return failed(directory + ": " + ec.message());

    std::string error;
    auto key = content::trust::SigningKey::generate(&error);
    if (!key) return failed(error);
    std::string pem = key->pem();
    bool written = !pem.empty() && writeNewFile(privatePath, pem, S_IRUSR | S_IWUSR, error);
    // Wiped before the result is tested, so the PEM text is cleared on failure as well as on
    // success.
    OPENSSL_cleanse(pem.data(), pem.size());
    if (!written) return failed(privatePath.string() + ": " + (error.empty() ? "libcrypto could not write the key" : error));
    const std::string publicText = key->publicKey().text();
    if (!writeNewFile(publicPath, publicText + "\n", S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH, error)) {
        // A private key left alone here would make the existence check refuse the next attempt in
        // this folder.
        fs::remove(privatePath, ec);
        return failed(publicPath.string() + ": " + error);
    }
    std::cout << "gamehost keygen: " << privatePath.string() << ": the private key (readable by you only; keep it secret)\n"
              << "gamehost keygen: " << publicPath.string() << ": " << publicText << "\n"
              << "Sign with `gamehost pack SRC OUT --sign-key " << privatePath.string()
              << "`: the package then trusts this key. A key that should also be trusted goes into the build "
                 "description's \"publisherKeys\".\n";
    return 0;
}

Command keygenCommand(CLI::App& app) {
    auto dir = std::make_shared<std::string>();
    auto* cli = app.add_subcommand("keygen", "make a publisher key pair for signed content in DIR (docs/UPDATE.md)");
    cli->add_option("dir", *dir, "the folder for publisher.key and publisher.pub")->type_name("DIR")->required();
    return {cli, [dir] { return writeKeyPair(*dir); }};
}

}  // namespace gamehost
