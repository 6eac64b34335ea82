/*
 * Declares the command-line options shared by the commands that start a session, and checks the
 * chosen content folder before the host boots. Parsing fills a SessionOptions held by the caller;
 * the folder check then reads it and looks at the disk, without changing the options. Each check
 * returns the text of the first problem it finds, or an empty string. Where a wrong folder can be
 * recognised, the message names the folder or command to use instead.
 */
#include "ContentOptions.h"

#include <filesystem>

#include "script/startup/ChunkAddress.h"
#include "script/startup/LuaHelper.h"

namespace gamehost {
namespace {

namespace fs = std::filesystem;

constexpr const char* packageDescription = "packageassets.json";
constexpr const char* whatAPackageIs =
    "a package is the folder that `gamehost pack SRC OUT` writes as OUT, holding "
    "OUT/Bundles/<channel>/packageassets.json and the bundles";

// A path that cannot be examined counts as absent, since the error goes to ec and the result is
// false.
bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool folderAt(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Whether a folder below `folder` holds a package description.
bool holdsChannel(const fs::path& folder) {
    // A missing or unreadable folder yields the end iterator, so the loop is skipped and the
    // answer is false. Callers need not test the folder first.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_directory(ec) && present(entry.path() / packageDescription)) return true;
    return false;
}

// The folder as an absolute path without a trailing separator, so that its parents are
// the folders above it.
fs::path absoluteFolder(const fs::path& folder) {
    // Normalising "/g/out/" keeps the trailing separator, which leaves the filename empty;
    // parent_path then gives "/g/out". Without this step, the first parent_path of a caller would
    // strip only the separator and stop one level short.
    fs::path path = fs::absolute(folder).lexically_normal();
    return path.has_filename() ? path : path.parent_path();
}

bool isSourceTree(const fs::path& folder) { return present(folder / "pack.json") || folderAt(folder / "Assets"); }

// The tests run from certain to vague: existence, folder, valid package, then the likely mistakes,
// and last the general message. The valid case returns before the guesses, so a good package that
// also has an Assets folder is not taken for a source tree.
std::string packageProblem(const std::string& dir) {
    const fs::path folder(dir);
    const std::string head = "--package " + dir + ": ";
    if (!present(folder)) return head + "the folder does not exist (" + whatAPackageIs + ")";
    if (!folderAt(folder)) return head + "this is a file, not a folder (" + whatAPackageIs + ")";
    const fs::path bundles = folder / "Bundles";
    // The description may lie directly in Bundles or one level down in a channel folder; either
    // layout is accepted.
    if (present(bundles / packageDescription) || holdsChannel(bundles)) return "";
    if (present(folder / packageDescription)) {
        // For out/Bundles/main the first parent is out/Bundles and the second is out, the folder
        // to pass. The path is made absolute first so that "." has parents too.
        fs::path package = absoluteFolder(folder).parent_path().parent_path();
        return head + "this is a channel folder of a package (it holds " + packageDescription +
               "): give the package folder two levels up, --package " + package.string();
    }
    if (holdsChannel(folder)) {
        fs::path package = absoluteFolder(folder).parent_path();
        return head + "this is the Bundles folder of a package: give the folder above it, --package " + package.string();
    }
    if (isSourceTree(folder))
        return head + "this is a source tree, not a package (" + whatAPackageIs + "): run it as it is with --simulate " +
               dir + ", or pack it first with `gamehost pack " + dir + " OUT` and run --package OUT";
    return head + "no package here: " + (bundles / "<channel>" / packageDescription).string() + " is missing (" +
           whatAPackageIs + ")";
}

// With needsMain false, an existing folder is enough. Otherwise the main chunk must be there as
// compiled code or as source; one of the two will do.
std::string simulateProblem(const std::string& dir, bool needsMain) {
    const fs::path folder(dir);
    const std::string head = "--simulate " + dir + ": ";
    if (!present(folder)) return head + "the folder does not exist";
    if (!folderAt(folder)) return head + "this is a file, not a game's source folder";
    if (!needsMain) return "";
    auto& helper = script::LuaHelper::Instance();
    // Must come before lua_path is read below, because the chunk's address is built from that
    // field.
    helper.generatePath();
    const fs::path compiled = folder / script::chunkAddress(helper.lua_path, "main");
    // The extension is replaced on a temporary copy, so compiled keeps its own path for the test
    // and the message.
    const fs::path source = fs::path(compiled).replace_extension(".lua");
    if (present(compiled) || present(source)) return "";
    std::string problem = head + "no main chunk: tried " + compiled.string() + " and " + source.string();
    if (present(folder / "main.lua"))
        problem += "; " + (folder / "main.lua").string() + " sits at the top of the folder, but the scripts go below " +
                   source.parent_path().string() + " (`gamehost new DIR` writes a game in this layout)";
    return problem;
}

}  // namespace

// The options object is bound by reference, so it must outlive the parse; the caller has to own it
// somewhere more lasting than its own stack frame.
void addContentOptions(CLI::App* command, SessionOptions& options) {
    auto* package = command->add_option("--package", options.packageDir,
                                        "the application package: a folder written by `gamehost pack`")
                        ->type_name("DIR");
    // A session has one content source, so giving this together with --package is a parse error.
    command->add_option("--simulate", options.simulateDir, "run from the game's source files under DIR (no catalogue)")
        ->type_name("DIR")
        ->excludes(package);
    command->add_option("--data", options.dataDir, "writable data directory")->type_name("DIR");
    // When the option is repeated, the last file wins instead of the parse failing.
    command->add_option("--input", options.inputFile, "play timed pointer events from FILE (docs/INPUT.md)")
        ->type_name("FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command->add_option("--log-level", options.logLevel, "info, warning, error or exception")
        ->type_name("LEVEL")
        ->check(CLI::IsMember({"info", "warning", "error", "exception"}));
    command->add_option("--services", options.servicesFile,
                        "the platform services' back-ends (default: services.json in the data directory)")
        ->type_name("FILE");
    command->add_flag("--stop-on-error", options.stopOnError, "stop at the first script error (exit status 3)");
    command->add_option("--audio-out", options.audioOutFile, "write the run's sound, exactly as mixed, to FILE.wav")
        ->type_name("FILE.wav");
    command->add_flag("--yes", options.assumeYes, "confirm the content update's questions without waiting for Enter");
    // The environment variable is used when the option is not on the command line.
    command->add_option("--store-url", options.storeAddress, "the application store, opened when the content needs a new application")
        ->type_name("URL")
        ->envname("GAMEHOST_STORE_URL");
}

// With neither folder set there is nothing to check and the result is empty, so a caller that
// wants a default folder must fill it in before calling.
std::string contentFolderProblem(const SessionOptions& options, bool needsMain) {
    if (!options.packageDir.empty()) return packageProblem(options.packageDir);
    if (!options.simulateDir.empty()) return simulateProblem(options.simulateDir, needsMain);
    return "";
}

}  // namespace gamehost
