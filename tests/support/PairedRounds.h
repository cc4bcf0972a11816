#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace testsupport {

enum class RoundClock {
    ThreadCpu,   // the calling thread's CPU time: work done on this thread alone
    Real,        // wall time: work that waits for other threads
};

// Times a work and its floor in alternating rounds and gives the median of the per-round
// ratios (work over floor). Side by side, both see the same load of a busy machine, which two
// separate runs do not.
template <class Work, class Floor>
double medianRatioOfRounds(Work work, Floor floor, int rounds, RoundClock clock = RoundClock::ThreadCpu) {
    const auto seconds = [clock] {
        if (clock == RoundClock::Real)
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    std::vector<double> ratios;
    ratios.reserve(static_cast<std::size_t>(rounds));
    for (int round = 0; round < rounds; ++round) {
        const double start = seconds();
        floor();
        const double middle = seconds();
        work();
        const double end = seconds();
        if (middle > start) ratios.push_back((end - middle) / (middle - start));
    }
    if (ratios.empty()) return 0;
    const auto median = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
    std::nth_element(ratios.begin(), median, ratios.end());
    return *median;
}

}  // namespace testsupport
