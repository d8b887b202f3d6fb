// Benchmarks here run our operation beside the plain one doing the same
// work; this reporter prints, after the usual table, the ratio of each pair.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rw::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // A pair is found by name: a benchmark whose name contains `ours` is
  // compared with the one whose name has `plain` in its place.
  struct Pair {
    std::string ours;
    std::string plain;
  };
  RatioReporter(std::string title, std::vector<Pair> pairs) : title_(std::move(title)), pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration)
        times_[r.benchmark_name()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
      else if (r.aggregate_name == "mean")  // with --benchmark_repetitions
        times_[r.run_name.str()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatios() const {
    std::printf("\n%s (wall clock, CPU):\n", title_.c_str());
    for (const auto& [name, t] : times_) {
      for (const auto& pair : pairs_) {
        const auto at = name.find(pair.ours);
        if (at == std::string::npos) continue;
        std::string twin = name;
        twin.replace(at, pair.ours.size(), pair.plain);
        const auto other = times_.find(twin);
        if (other == times_.end() || other->second.first <= 0 || other->second.second <= 0) continue;
        // Both names: one benchmark may be measured against several yardsticks.
        std::printf("  %s / %s  %.2f  %.2f\n", name.c_str(), twin.c_str(), t.first / other->second.first,
                    t.second / other->second.second);
      }
    }
  }

  // Milliseconds of wall clock of a benchmark that ran, 0 when it did not.
  double wallMs(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second.first;
  }

 private:
  std::string title_;
  std::vector<Pair> pairs_;
  std::map<std::string, std::pair<double, double>> times_;
};

// The main() of a benchmark program: runs what the command line selects and
// prints the ratios.
inline int runBenchmarks(int argc, char** argv, RatioReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  return 0;
}

}  // namespace rw::bench
