// gamehost new: writes a minimal game tree to start from.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "Commands.h"
#include "GameTemplate.h"

namespace gamehost {
namespace {

namespace fs = std::filesystem;

// Accepts a missing path or an empty folder, so no existing file is overwritten. Template files
// are written in order and the first failure ends the loop; those already written stay, and a
// second try on the same folder is then refused as not empty.
int writeGame(const std::string& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
        std::cerr << "gamehost new: " << dir << " already exists and is not an empty folder; give a new folder\n";
        return 1;
    }
    for (const auto& file : gameTemplate()) {
        const fs::path path = fs::path(dir) / file.path;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out << file.text;
        // Closing flushes the buffered text, so a late write error, such as a full disk, shows in
        // the stream state tested next.
        out.close();
        if (ec || !out) {
            std::cerr << "gamehost new: cannot write " << path.string() << (ec ? " (" + ec.message() + ")" : "") << "\n";
            return 1;
        }
    }
    std::cout << "gamehost new: wrote a game in " << dir << "\n"
              << "  run it:  gamehost run --simulate " << dir << "\n"
              << "  pack it: gamehost pack " << dir << " OUT, then gamehost run --package OUT\n";
    return 0;
}

}  // namespace

Command newCommand(CLI::App& app) {
    // Shared with the callback, because the parser fills the string only after this function has
    // returned.
    auto dir = std::make_shared<std::string>();
    auto* cli = app.add_subcommand("new", "write a minimal game tree into DIR, ready for run --simulate and pack");
    cli->add_option("dir", *dir, "the new game's folder (missing or empty)")->type_name("DIR")->required();
    return {cli, [dir] { return writeGame(*dir); }};
}

}  // namespace gamehost
