/*
 * Connects the `pack` subcommand to the packer and reports its outcome. packCommand binds the
 * arguments to a shared options object and returns a callback; once parsing has filled the object,
 * the callback passes its values to packTree. packTree runs the packer with an engine alive around
 * it, then prints either the error or a summary, followed by a warning about files that no bundle
 * selected.
 */
#include "PackCommand.h"

#include <iostream>
#include <memory>

#include "Commands.h"
#include "compile/lua/LuaChunkCompiler.h"
#include "engine/EngineRuntime.h"
#include "pack/Packer.h"

namespace gamehost {
namespace {

// Files that run under --simulate but that the package lacks: most often a bundle pattern
// that misses a new folder.
void warnUnselected(const std::string& sourceDir, const std::vector<std::string>& files) {
    // Nothing is printed when every file was selected.
    if (files.empty()) return;
    // Caps the listing so that a whole missed folder does not flood the terminal: with 25 files,
    // 20 are named and the last line says 5 more.
    constexpr size_t listed = 20;
    std::cerr << "gamehost pack: warning: " << files.size() << " file(s) under " << sourceDir
              << " are in no bundle of the build description: they load under --simulate but are missing once packed\n";
    for (size_t i = 0; i < files.size() && i < listed; ++i) std::cerr << "  " << files[i] << "\n";
    if (files.size() > listed) std::cerr << "  ... and " << files.size() - listed << " more\n";
}

}  // namespace

int packTree(const std::string& sourceDir, const std::string& outputDir, const std::string& descriptionFile,
             const std::string& signKeyFile) {
    engine::EngineRuntime engine;  // the packer reads the engine's wall clock
    pack::PackResult result = pack::packContent({sourceDir, outputDir, descriptionFile, signKeyFile}, pack::LuaScripts());
    // Failure returns before the summary is read, so the figures below describe only a finished
    // pack.
    if (!result.ok) {
        std::cerr << "gamehost pack: " << result.error << "\n";
        return 1;
    }
    const auto& s = result.summary;
    std::cout << "gamehost pack: " << outputDir << ": version " << s.versionText << ", " << s.groups << " group(s), "
              << s.bundles << " bundle(s) (" << s.shippedBundles << " in the package), " << s.assets << " asset(s)"
              << (signKeyFile.empty() ? "" : ", signed") << std::endl;
    // Unselected files are a warning on stderr only; the exit status stays 0.
    warnUnselected(sourceDir, result.unselected);
    return 0;
}

Command packCommand(CLI::App& app) {
    struct Options {
        std::string source, output, description, signKey;
    };
    // The options bind to fields of this object by reference and the callback reads them later, so
    // the callback's copy of the pointer keeps it alive. Optional fields that were not given stay
    // empty strings.
    auto options = std::make_shared<Options>();
    auto* cli = app.add_subcommand("pack", "pack a source tree into a package and a server folder (docs/PACKING.md)");
    cli->add_option("source", options->source, "the source tree")->type_name("SRC")->required();
    cli->add_option("output", options->output, "the output folder (replaced whole)")->type_name("OUT")->required();
    cli->add_option("--description", options->description, "the build description (default SRC/pack.json)")
        ->type_name("FILE");
    cli->add_option("--sign-key", options->signKey, "sign the catalogue with this private key (gamehost keygen)")
        ->type_name("FILE");
    return {cli, [options] {
                return packTree(options->source, options->output, options->description, options->signKey);
            }};
}

}  // namespace gamehost
