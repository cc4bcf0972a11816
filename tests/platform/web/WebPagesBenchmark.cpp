// Fifty web pages opened and closed one after another, as a user going in and out of the
// service's pages does: the time a page takes and how much the resident memory grew after the
// first page (reported as rss_growth_MB). Built by CI, run by hand (Release build):
// build/tests/platform/web/platform_web_benchmarks
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/web/WebView.h"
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

// Argument: the objects each page's script makes.
void BM_FiftyPagesOpenedAndClosed(benchmark::State& state) {
    testsupport::TaskEnvironment env;
    const std::string html = page(state.range(0));
    for (auto _ : state) {
        openAndClosePage(env, html, 0);
        const double afterFirst = residentMegabytes();
        for (int index = 1; index < 50; ++index) openAndClosePage(env, html, index);
        state.counters["rss_growth_MB"] = residentMegabytes() - afterFirst;
    }
}
BENCHMARK(BM_FiftyPagesOpenedAndClosed)->Arg(10)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
