#pragma once
// A console reporter that also prints ratios of benchmarks run side by side, of their times
// or of a counter of theirs: with repetitions the median stands for a benchmark, otherwise
// its single run. A benchmark is named as registered, with its argument after a slash
// ("BM_Load/1000").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints "<label>: <numerator time / denominator time>" once both have run.
    void addRatio(std::string label, std::string numerator, std::string denominator) {
        ratios_.push_back({std::move(label), std::move(numerator), std::move(denominator), {}});
    }
    // Prints "<label>: <numerator's counter / denominator's counter>" once both have run.
    void addCounterRatio(std::string label, std::string numerator, std::string denominator, std::string counter) {
        ratios_.push_back({std::move(label), std::move(numerator), std::move(denominator), std::move(counter)});
    }

    // The time that stands for a benchmark (in its time unit), once it has run.
    std::optional<double> time(const std::string& name) const {
        auto found = times_.find(name);
        if (found == times_.end()) return std::nullopt;
        return found->second;
    }
    // A counter of that run.
    std::optional<double> counter(const std::string& name, const std::string& counter) const {
        auto found = counters_.find(name);
        if (found == counters_.end()) return std::nullopt;
        auto entry = found->second.find(counter);
        if (entry == found->second.end()) return std::nullopt;
        return entry->second;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred &&
                           !medians_.count(name))) {
                times_[name] = run.GetAdjustedRealTime();
                for (const auto& [key, value] : run.counters) counters_[name][key] = value;
            }
            if (median) medians_.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& ratio : ratios_) {
            auto top = ratio.counter.empty() ? time(ratio.numerator) : counter(ratio.numerator, ratio.counter);
            auto bottom = ratio.counter.empty() ? time(ratio.denominator) : counter(ratio.denominator, ratio.counter);
            if (top && bottom && *bottom > 0) std::printf("%s: %.2f\n", ratio.label.c_str(), *top / *bottom);
        }
    }

private:
    struct Ratio {
        std::string label, numerator, denominator, counter;  // no counter: the times
    };
    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
    std::map<std::string, std::map<std::string, double>> counters_;
    std::set<std::string> medians_;
};
