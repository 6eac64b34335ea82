/*
 * Runs a whole pack from options to finished folder. packContent checks the folders, reads the
 * description and the optional signing key, scans the tree, and hands the results from plan to
 * compiler to catalogue; OutputDirectory then writes the files. The helpers report trouble by
 * throwing PackError, and packContent turns that and the standard exceptions into the result's
 * error text, with ok left false.
 */
#include "pack/Packer.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include <openssl/crypto.h>

#include <fmt/format.h>

#include "compile/AssetCompiler.h"
#include "compile/AssetPlan.h"
#include "compile/BuildDescription.h"
#include "compile/PackError.h"
#include "compile/SourceTree.h"
#include "content/config/FileAccess.h"
#include "pack/OutputDirectory.h"

namespace pack {
namespace {

namespace fs = std::filesystem;

// Compares whole path components, not characters: outer holds inner when every component of outer
// is matched. /a/b holds /a/b/c and also itself, but not /a/bc, because b and bc differ. Both
// paths must be resolved first.
bool within(const fs::path& outer, const fs::path& inner) {
    auto [outerEnd, innerAt] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    (void)innerAt;
    return outerEnd == outer.end();
}

fs::path resolved(const std::string& path) {
    std::error_code ec;
    // weakly_canonical follows links in the part of the path that exists and accepts a missing
    // tail, which suits an output folder not made yet. On an error the path is only tidied as
    // text.
    fs::path full = fs::weakly_canonical(fs::absolute(path), ec);
    return ec ? fs::absolute(path).lexically_normal() : full;
}

// The output folder is replaced whole: it must not hold the sources, nor lie among them.
void checkFolders(const PackOptions& options) {
    fs::path source = resolved(options.sourceDir);
    fs::path output = resolved(options.outputDir);
    // Equal folders pass both tests, so they are reported here, as the output holding the sources.
    if (within(output, source))
        throw PackError(fmt::format("{}: the output folder holds the source tree; choose another output folder",
                                    options.outputDir));
    if (within(source, output))
        throw PackError(fmt::format("{}: the output folder lies inside the source tree; choose one outside it",
                                    options.outputDir));
}

std::string readDescription(const std::string& file) {
    std::string text, error;
    switch (content::readWholeFile(file, text, error)) {
        case content::ReadResult::Read: return text;
        case content::ReadResult::Missing:
            throw PackError(fmt::format("{}: the build description is missing", file));
        case content::ReadResult::Failed: break;
    }
    // Reached only from the Failed case, which breaks out of the switch; the other cases return or
    // throw.
    throw PackError(fmt::format("{}: cannot read the build description ({})", file, error));
}

// Content lives in folders (Assets/...); files at the top of the tree beside the build
// description are the project's own (a CMakeLists.txt, a README), not content.
std::vector<std::string> unselectedFiles(const SourceTree& tree, const AssetPlan& plan) {
    // The set holds views, not copies, so the texts they point into must stay in place while it is
    // used.
    std::set<std::string_view> selected;
    for (const auto& asset : plan.assets()) selected.insert(asset.source);
    std::vector<std::string> files;
    // An unselected Assets/a.png is listed; README.md has no slash and is passed over.
    for (const auto& file : tree.files())
        if (file.find('/') != std::string::npos && !selected.contains(file)) files.push_back(file);
    return files;
}

// An empty file name means an unsigned pack and gives nullopt. Once a file is named, a missing,
// unreadable or malformed key is an error, so the pack never falls back to unsigned.
std::optional<content::trust::SigningKey> readSigningKey(const std::string& file) {
    if (file.empty()) return std::nullopt;
    std::string text, error;
    switch (content::readWholeFile(file, text, error)) {
        case content::ReadResult::Read: break;
        case content::ReadResult::Missing: throw PackError(fmt::format("{}: the signing key is missing", file));
        case content::ReadResult::Failed:
            throw PackError(fmt::format("{}: cannot read the signing key ({})", file, error));
    }
    auto key = content::trust::SigningKey::fromPem(text, &error);
    // Wipes the key text before the result is tested, so it happens for a bad key too.
    // OPENSSL_cleanse is used because a plain memset on memory about to be freed may be optimised
    // away.
    OPENSSL_cleanse(text.data(), text.size());
    if (!key) throw PackError(fmt::format("{}: {} (gamehost keygen makes one)", file, error));
    return key;
}

}  // namespace

PackResult packContent(const PackOptions& options, const ScriptCompiler& scripts) {
    PackResult result;
    try {
        if (options.sourceDir.empty() || options.outputDir.empty())
            throw PackError("a source folder and an output folder are needed");
        std::string descriptionFile = options.descriptionFile.empty()
                                          ? (fs::path(options.sourceDir) / defaultDescriptionName).string()
                                          : options.descriptionFile;
        std::error_code ec;
        if (!fs::is_directory(options.sourceDir, ec))
            throw PackError(fmt::format("{}: the source tree is not a folder", options.sourceDir));
        checkFolders(options);
        OutputDirectory output(options.outputDir);
        // Checked here so that a refused folder is reported before the sources are compiled.
        // commit checks again, since the folder may have changed by then.
        output.checkReplaceable();

        BuildDescription description = BuildDescription::parse(descriptionFile, readDescription(descriptionFile));
        std::optional<content::trust::SigningKey> signingKey = readSigningKey(options.signKeyFile);
        SourceTree tree = SourceTree::scan(options.sourceDir, descriptionFile);
        AssetPlan plan = AssetPlan::make(description, tree);
        std::vector<CompiledAsset> compiled = compileAssets(description, plan, tree, scripts);
        // Points into the optional above, which outlives the call; null stands for no key.
        BuiltCatalogue catalogue = buildCatalogue(description, plan, compiled, signingKey ? &*signingKey : nullptr);

        output.commit(catalogue.files, fmt::format("written by gamehost pack\nversion {}\n", catalogue.summary.versionText));
        result.summary = catalogue.summary;
        result.unselected = unselectedFiles(tree, plan);
        // Set last, so an exception from any step above leaves it false.
        result.ok = true;
    } catch (const PackError& error) {
        result.error = error.what();
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler must come before the general one.
        result.error = "not enough memory to pack these sources";
    } catch (const std::exception& error) {
        // File system errors thrown by the standard library.
        result.error = error.what();
    }
    return result;
}

}  // namespace pack
