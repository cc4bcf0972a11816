#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

namespace testsupport {

// Times a work and its floor in alternating rounds on the calling thread's CPU clock and gives
// the median of the per-round ratios (work over floor). Side by side, both see the same load
// of a busy machine, which two separate runs do not.
template <class Work, class Floor>
double medianRatioOfRounds(Work work, Floor floor, int rounds) {
    const auto cpuSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    std::vector<double> ratios;
    ratios.reserve(static_cast<std::size_t>(rounds));
    for (int round = 0; round < rounds; ++round) {
        const double start = cpuSeconds();
        floor();
        const double middle = cpuSeconds();
        work();
        const double end = cpuSeconds();
        if (middle > start) ratios.push_back((end - middle) / (middle - start));
    }
    if (ratios.empty()) return 0;
    const auto median = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
    std::nth_element(ratios.begin(), median, ratios.end());
    return *median;
}

}  // namespace testsupport
