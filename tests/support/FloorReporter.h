#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The console report of a benchmark program, followed by each work's cost beside its floor
// (the least the same work can cost) as a ratio, and whether that ratio is within its goal:
//     FloorReporter reporter;
//     reporter.compare("wrapping 1 MB", "BM_TextWrappedLines", "BM_TextUtf8Pass", 8.0);
//     benchmark::RunSpecifiedBenchmarks(&reporter);
//     reporter.printRatios();
// Times are compared by real time, or by CPU time where asked; a run's real time (an empty
// counter name) or one of its counters can also be compared with a fixed budget, such as the
// time of a frame. A goal of 0 prints the ratio alone. With --benchmark_repetitions, the
// medians are compared. A work or floor that did not run (filtered out) is left out.
class FloorReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { Real, Cpu };

    void compare(std::string label, std::string work, std::string floor, double goal, Clock clock = Clock::Real) {
        comparisons_.push_back({std::move(label), std::move(work), std::move(floor), goal, clock, {}, 0, false});
    }
    // The run's counter, or its real time in seconds when `counter` is empty, against a fixed
    // budget (a frame's time, a memory limit).
    void compareWithValue(std::string label, std::string work, std::string counter, double floorValue, double goal,
                          Clock clock = Clock::Real) {
        comparisons_.push_back({std::move(label), std::move(work), {}, goal, clock, std::move(counter), floorValue, true});
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // With repetitions, their median stands for the work.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            const double seconds = benchmark::GetTimeUnitMultiplier(run.time_unit);
            Measured& measured = measured_[run.run_name.str()];
            measured.realSeconds = run.GetAdjustedRealTime() / seconds;
            measured.cpuSeconds = run.GetAdjustedCPUTime() / seconds;
            for (const auto& [name, counter] : run.counters) measured.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        for (const auto& comparison : comparisons_) {
            const auto work = measured_.find(comparison.work);
            if (work == measured_.end()) continue;
            double value = 0;
            double floor = comparison.floorValue;
            std::string shown;
            const bool cpu = comparison.clock == Clock::Cpu;
            if (!comparison.fixedFloor) {
                const auto floorRun = measured_.find(comparison.floor);
                if (floorRun == measured_.end()) continue;
                value = work->second.seconds(cpu);
                floor = floorRun->second.seconds(cpu);
                shown = duration(value) + (cpu ? " CPU" : "") + ", floor " + duration(floor);
            } else if (comparison.counter.empty()) {
                value = work->second.seconds(cpu);
                shown = duration(value) + (cpu ? " CPU" : "") + ", budget " + duration(floor);
            } else {
                const auto counter = work->second.counters.find(comparison.counter);
                if (counter == work->second.counters.end()) continue;
                value = counter->second;
                shown = comparison.counter + " " + number(value) + ", budget " + number(floor);
            }
            if (floor <= 0) continue;
            const double ratio = value / floor;
            if (comparison.goal <= 0) {
                std::printf("%s: %s: %.2fx\n", comparison.label.c_str(), shown.c_str(), ratio);
                continue;
            }
            std::printf("%s: %s: %.2fx (goal under %.2fx) %s\n", comparison.label.c_str(), shown.c_str(), ratio,
                        comparison.goal, ratio < comparison.goal ? "met" : "MISSED");
        }
    }

private:
    struct Comparison {
        std::string label;
        std::string work;
        std::string floor;
        double goal;
        Clock clock;
        std::string counter;
        double floorValue;
        bool fixedFloor;
    };
    struct Measured {
        double realSeconds = 0;
        double cpuSeconds = 0;
        std::map<std::string, double> counters;

        double seconds(bool cpu) const { return cpu ? cpuSeconds : realSeconds; }
    };

    static std::string number(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", value);
        return text;
    }
    static std::string duration(double seconds) {
        if (seconds >= 1e-3) return number(seconds * 1e3) + " ms";
        if (seconds >= 1e-6) return number(seconds * 1e6) + " us";
        return number(seconds * 1e9) + " ns";
    }

    std::vector<Comparison> comparisons_;
    std::map<std::string, Measured> measured_;
};

}  // namespace testsupport
