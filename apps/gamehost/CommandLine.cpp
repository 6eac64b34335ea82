/*
 * Turns leftovers of a parsed command line into one-line messages. An unknown option is compared
 * with the long options of its command and an unknown first word with the subcommand names; both
 * go through an edit-distance search for the suggestion. An empty string means there is nothing to
 * report, so callers test the result before printing. No state is kept between calls.
 */
#include "CommandLine.h"

#include <algorithm>
#include <numeric>

namespace gamehost {
namespace {

// Levenshtein distance in a single row: before pass i, row[j] is the cost of turning the first i -
// 1 characters of a into the first j of b. A swap of neighbours costs two: "rnu" against "run"
// gives 2.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value to the upper left, which the write to row[j - 1] has
        // already replaced.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string commandName(const CLI::App& command) {
    const CLI::App* parent = command.get_parent();
    return parent ? "gamehost " + command.get_name() : "gamehost";
}

std::vector<std::string> optionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options())
        for (const auto& name : option->get_lnames()) names.push_back("--" + name);
    return names;
}

std::string suggestion(const std::string& word, const std::vector<std::string>& candidates) {
    std::string best = nearest(word, candidates);
    return best.empty() ? "" : " (did you mean " + best + "?)";
}

}  // namespace

// On a tie the earlier candidate stays, because only a strictly smaller distance replaces it.
// There is no cut-off, so even a very different word gets a suggestion.
std::string nearest(const std::string& word, const std::vector<std::string>& candidates) {
    std::string best;
    size_t bestDistance = 0;
    for (const auto& candidate : candidates) {
        size_t distance = editDistance(word, candidate);
        if (best.empty() || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

std::string unknownArgument(const CLI::App& command) {
    std::vector<std::string> extras = command.remaining();
    if (extras.empty()) return "";
    const std::string& first = extras.front();
    if (first.starts_with("-")) {
        // Drops an attached value: "--frame=3" is looked up and reported as "--frame". Without '='
        // find gives npos and the whole argument is kept.
        std::string name = first.substr(0, first.find('='));
        return commandName(command) + ": unknown option " + name + suggestion(name, optionNames(command));
    }
    return commandName(command) + ": unexpected argument '" + first + "'";
}

std::string unknownCommand(const CLI::App& app, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') return "";
    std::string word = argv[1];
    std::vector<std::string> names;
    // The empty filter selects the overload that returns every subcommand, not just those parsed.
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->check_name(word)) return "";
        names.push_back(command->get_name());
    }
    return "gamehost: unknown command '" + word + "'" + suggestion(word, names);
}

}  // namespace gamehost
