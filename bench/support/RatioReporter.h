#pragma once
// A console reporter that also prints time ratios of benchmarks run side by side: with
// repetitions the median stands for a benchmark, otherwise its single run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                seconds_[name] = run.GetAdjustedRealTime();
                medians_.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred &&
                       !medians_.count(name)) {
                seconds_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& ratio : ratios_) {
            auto top = seconds_.find(ratio.numerator);
            auto bottom = seconds_.find(ratio.denominator);
            if (top != seconds_.end() && bottom != seconds_.end() && bottom->second > 0)
                std::printf("%s: %.2f\n", ratio.label.c_str(), top->second / bottom->second);
        }
    }

private:
    struct Ratio {
        std::string label, numerator, denominator;
    };
    std::vector<Ratio> ratios_;
    std::map<std::string, double> seconds_;
    std::set<std::string> medians_;
};
