/*
 * Decides which asset kind an address has and which addresses a label stands for, working from the
 * files of an unpacked tree. Both answers may consult the build description at the simulation
 * root, which is parsed once and kept in a static cache until its path, write time or size
 * changes. A label is tried as a folder first and against the label rules second, so a folder with
 * usable files hides a rule of the same name. A description that cannot be read or parsed is
 * logged and then treated as absent.
 */
#include "resource/simulation/SimulatedTree.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "compile/BuildDescription.h"
#include "compile/PackError.h"
#include "compile/PathPattern.h"
#include "compile/SourceTree.h"
#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/config/FileAccess.h"

namespace resource {
namespace {

namespace fs = std::filesystem;

// An empty description beside a filled stamp records that this state of the file was tried and
// failed.
struct DescriptionCache {
    std::string file;
    fs::file_time_type written;
    uintmax_t size = 0;
    std::optional<pack::BuildDescription> description;
};

fs::path descriptionFile() { return fs::path(content::Assets::simulationRoot()) / pack::defaultDescriptionName; }

// The tree's build description, none when it has none or it does not parse (warned once
// per change of the file).
const pack::BuildDescription* description() {
    // Callers get a pointer into this cache, so it holds only until a later call finds the file
    // changed or gone.
    static DescriptionCache cache;
    const std::string file = descriptionFile().string();
    std::error_code ec;
    auto written = fs::last_write_time(file, ec);
    if (ec) {
        // Forgetting the stamp too means that a file put back with the same time and size is
        // parsed afresh.
        cache = DescriptionCache();
        return nullptr;
    }
    uintmax_t size = fs::file_size(file, ec);
    if (cache.file == file && cache.written == written && cache.size == size)
        return cache.description ? &*cache.description : nullptr;
    // The stamp is stored before reading, so a failed read or parse is remembered as well: later
    // calls return null without another warning until the file changes.
    cache = DescriptionCache{file, written, size, std::nullopt};
    std::string text, error;
    if (content::readWholeFile(file, text, error) != content::ReadResult::Read) {
        content::contentLog(engine::LogSeverity::Warning, "simulation: " + file + ": " + error);
        return nullptr;
    }
    try {
        cache.description = pack::BuildDescription::parse(pack::defaultDescriptionName, text);
    } catch (const pack::PackError& fault) {
        content::contentLog(engine::LogSeverity::Warning, std::string("simulation: ") + fault.what());
    }
    return cache.description ? &*cache.description : nullptr;
}

// The value of the first rule whose patterns match `path`.
const pack::PatternRule* ruleFor(const std::vector<pack::PatternRule>& rules, std::string_view path) {
    // Rule order decides: when rules 1 and 3 both match a path, rule 1 is returned and the later
    // ones are not tried.
    for (const auto& rule : rules)
        for (const auto& text : rule.patterns)
            if (pack::PathPattern(text, rule.where).matches(path)) return &rule;
    return nullptr;
}

std::vector<std::string> filesBelowFolder(std::string_view folder) {
    std::vector<std::string> files;
    const std::string& root = content::Assets::simulationRoot();
    fs::path relative(folder);
    // Joining an absolute path to the root would replace the root, and an empty one would name the
    // root itself, so neither is walked.
    if (root.empty() || relative.empty() || relative.is_absolute() || relative.has_root_name()) return files;
    for (const auto& part : relative)
        if (part == "..") return files;
    std::error_code ec;
    fs::path directory = fs::path(root) / relative;
    if (!fs::is_directory(directory, ec)) return files;
    // Trailing slashes go, so that the folder "ui/" yields "ui/a.png" and not "ui//a.png".
    std::string prefix = relative.generic_string();
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    for (fs::recursive_directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Dot names are left out, and for a dot folder the descent is cancelled before the
        // iterator advances into it.
        if (!name.empty() && name.front() == '.') {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        std::string address = prefix + "/" + fs::relative(it->path(), directory, ec).generic_string();
        // The same test as a load's: a link to outside the tree is no member.
        if (!content::Assets::simulationFile(address).empty()) files.push_back(std::move(address));
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> filesOfLabelRules(std::string_view label) {
    const pack::BuildDescription* rules = description();
    if (!rules) return {};
    std::vector<const pack::PatternRule*> labelled;
    for (const auto& rule : rules->labels)
        if (rule.value == label) labelled.push_back(&rule);
    // The whole tree is scanned only when at least one rule gives the label.
    if (labelled.empty()) return {};
    std::vector<std::string> files;
    try {
        auto tree = pack::SourceTree::scan(content::Assets::simulationRoot(), descriptionFile().string());
        for (const auto& file : tree.files()) {
            // Asking whether any rule matches, instead of looping over rules, adds a file once
            // even if several rules give it the same label.
            bool matched = std::any_of(labelled.begin(), labelled.end(), [&](const pack::PatternRule* rule) {
                return std::any_of(rule->patterns.begin(), rule->patterns.end(), [&](const std::string& text) {
                    return pack::PathPattern(text, rule->where).matches(file);
                });
            });
            if (matched) files.push_back(file);
        }
    } catch (const pack::PackError& fault) {
        content::contentLog(engine::LogSeverity::Warning, std::string("simulation: ") + fault.what());
        return {};
    }
    return files;
}

}  // namespace

pack::AssetKind SimulatedTree::kindOf(std::string_view address) {
    std::string file = content::Assets::simulationFile(address);
    // Address and file may end differently, because simulationFile can serve a source under its
    // packed name: "a.bytes" found as "a.lua" is a script whatever the rules say. The next test
    // cannot clash with this one, as it needs a ".ui" file.
    if (address.ends_with(".bytes") && file.ends_with(".lua")) return pack::AssetKind::Script32;
    if (address.ends_with(".ui.bytes") && file.ends_with(".ui")) return pack::AssetKind::UiPackage;
    try {
        // A PackError raised while matching or naming the kind is caught below, and the extension
        // then decides, as it does when no rule matches.
        if (const pack::BuildDescription* rules = description())
            if (const pack::PatternRule* rule = ruleFor(rules->kinds, address)) return pack::kindNamed(rule->value);
    } catch (const pack::PackError& fault) {
        content::contentLog(engine::LogSeverity::Warning, std::string("simulation: ") + fault.what());
    }
    return pack::kindByExtension(std::string(address));
}

std::vector<std::string> SimulatedTree::labelMembers(std::string_view label) {
    auto files = filesBelowFolder(label);
    return files.empty() ? filesOfLabelRules(label) : files;
}

}  // namespace resource
