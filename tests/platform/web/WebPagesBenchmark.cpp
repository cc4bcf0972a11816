// Fifty web pages opened and closed one after another, as a user going in and out of the
// service's pages does: the time a page takes and how much the resident memory grew after the
// first page (reported as rss_growth_MB), alone and beside a page that stays open (as the
// home's web tabs do). Each measurement runs in a process of its own, so that memory an
// earlier one freed cannot hide a later one's growth. Prints the growth of heavy pages
// against its 10 MB goal. Built by CI, run by hand (Release build):
// build-release/tests/platform/web/platform_web_benchmarks
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/web/WebView.h"
#include "tests/support/FloorReporter.h"
#include "tests/support/TaskEnvironment.h"

namespace {

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A page whose script builds a model of `objects` orders and a timer, as the service's pages do.
std::string page(long objects) {
    return R"(<title>Orders</title><script>
    var orders = [];
    for (var i = 0; i < )" + std::to_string(objects) + R"(; i++) orders.push({id: i, title: 'order ' + i, paid: i % 2 === 0});
    var tick = setTimeout(function () { orders.length = 0; }, 60000);
    document.title = 'Orders ' + orders.length;
</script>)";
}

void openAndClosePage(testsupport::TaskEnvironment& env, const std::string& html, int index) {
    auto view = ui::make<web::WebView>(ui::Rect(0, 0, 320, 480));
    view->loadHTMLString(html, "https://h5.example.com/orders/" + std::to_string(index) + ".html");
    env.runUntilIdle();
    benchmark::DoNotOptimize(view->title());
    view.reset();
    env.runUntilIdle();
}

// Fifty pages of `objects` script objects, beside a page that stays open when `besideOpenPage`:
// the growth of the resident memory after the first page, in MB.
double fiftyPagesGrowth(long objects, bool besideOpenPage) {
    testsupport::TaskEnvironment env;
    const std::string html = page(objects);
    std::shared_ptr<web::WebView> staying;
    if (besideOpenPage) {
        staying = ui::make<web::WebView>(ui::Rect(0, 0, 320, 480));
        staying->loadHTMLString(page(10), "https://h5.example.com/home.html");
        env.runUntilIdle();
    }
    openAndClosePage(env, html, 0);
    const double afterFirst = residentMegabytes();
    for (int index = 1; index < 50; ++index) openAndClosePage(env, html, index);
    return residentMegabytes() - afterFirst;
}

// Runs the measurement in a child process and returns what it found; false when it failed.
bool measureApart(long objects, bool besideOpenPage, double& growth) {
    int channel[2];
    if (::pipe(channel) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const double measured = fiftyPagesGrowth(objects, besideOpenPage);
        const bool written = ::write(channel[1], &measured, sizeof measured) == sizeof measured;
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    const bool read = child > 0 && ::read(channel[0], &growth, sizeof growth) == sizeof growth;
    ::close(channel[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Arguments: the objects each page's script makes, and whether another page stays open meanwhile.
void BM_FiftyPagesOpenedAndClosed(benchmark::State& state) {
    for (auto _ : state) {
        double growth = 0;
        if (!measureApart(state.range(0), state.range(1) != 0, growth)) state.SkipWithError("the measurement failed");
        state.counters["rss_growth_MB"] = growth;
    }
}
BENCHMARK(BM_FiftyPagesOpenedAndClosed)
    ->Args({10, 0})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

constexpr double kGrowthGoalMB = 10;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    testsupport::FloorReporter reporter;
    reporter.compareWithValue("50 heavy pages opened and closed", "BM_FiftyPagesOpenedAndClosed/2000/0/iterations:1/real_time",
                              "rss_growth_MB", kGrowthGoalMB, 1);
    reporter.compareWithValue("50 heavy pages beside an open page", "BM_FiftyPagesOpenedAndClosed/2000/1/iterations:1/real_time",
                              "rss_growth_MB", kGrowthGoalMB, 1);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
