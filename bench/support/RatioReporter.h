#pragma once
// A console reporter that also prints time ratios of benchmarks run side by side: with
// repetitions the median stands for a benchmark, otherwise its single run. A benchmark is
// named as registered, with its argument after a slash ("BM_Load/1000").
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
        ratios_.push_back({std::move(label), std::move(numerator), std::move(denominator)});
    }

    // The time that stands for a benchmark (in its time unit), once it has run.
    std::optional<double> time(const std::string& name) const {
        auto found = times_.find(name);
        if (found == times_.end()) return std::nullopt;
        return found->second;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = run.GetAdjustedRealTime();
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred &&
                       !medians_.count(name)) {
                times_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& ratio : ratios_) {
            auto top = time(ratio.numerator);
            auto bottom = time(ratio.denominator);
            if (top && bottom && *bottom > 0) std::printf("%s: %.2f\n", ratio.label.c_str(), *top / *bottom);
        }
    }

private:
    struct Ratio {
        std::string label, numerator, denominator;
    };
    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};
