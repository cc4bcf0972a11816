// The toolkit's costs at scale, each beside its floor (the least the same work can cost):
// a table's scroll frame, reload and appended row against a binary search over row tops, and
// the text measurer's one-line size and wrapping of 1 MB against one UTF-8 pass over it.
// Prints each ratio after the table. Built by CI, run by hand (Release build):
// build-release/tests/platform/ui/platform_ui_benchmarks
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasurer.h"
#include "tests/support/FloorReporter.h"
#include "tests/support/PairedRounds.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Rows of one section, 44 points high unless a height is given; cells come from the pool.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit Rows(std::size_t count, bool varied) : count(count), varied(varied) {}
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return count; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        return cell ? cell : ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    }
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        return varied && path.row % 7 == 0 ? 88 : table.rowHeight;
    }
    std::size_t count;
    bool varied;
};

struct Table {
    explicit Table(std::size_t rows, bool varied = true) : rows(std::make_shared<Rows>(rows, varied)) {
        view->dataSource = this->rows;
        view->delegate = this->rows;
        view->layoutIfNeeded();
    }
    std::shared_ptr<Rows> rows;
    std::shared_ptr<ui::TableView> view = ui::TableView::create({0, 0, 320, 568});
};

// One frame of a scroll: the offset moves by a finger's step and the rows in view are laid out.
void BM_TableScrollFrame(benchmark::State& state) {
    testsupport::TaskEnvironment env;
    Table table(static_cast<std::size_t>(state.range(0)));
    const double end = table.view->contentSize().height - 568;
    double y = end / 3;
    for (auto _ : state) {
        y += 13;
        if (y > end) y = 0;
        table.view->setContentOffset({0, y});
        table.view->layoutIfNeeded();
    }
}
BENCHMARK(BM_TableScrollFrame)->Arg(1000)->Arg(10000)->Arg(100000);

// The floor of a frame: the rows in view found by binary search over the row tops.
void BM_TableScrollFrameFloor(benchmark::State& state) {
    std::vector<double> tops(static_cast<std::size_t>(state.range(0)));
    double top = 0;
    for (std::size_t r = 0; r < tops.size(); ++r) {
        tops[r] = top;
        top += r % 7 == 0 ? 88 : 44;
    }
    double y = top / 3;
    for (auto _ : state) {
        y += 13;
        if (y > top - 568) y = 0;
        const auto first = std::upper_bound(tops.begin(), tops.end(), y);
        const auto last = std::lower_bound(first, tops.end(), y + 568);
        benchmark::DoNotOptimize(last - first);
    }
}
BENCHMARK(BM_TableScrollFrameFloor)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_TableReload(benchmark::State& state) {
    testsupport::TaskEnvironment env;
    Table table(100000, false);
    for (auto _ : state) {
        table.view->reloadData();
        table.view->layoutIfNeeded();
    }
}
BENCHMARK(BM_TableReload)->Unit(benchmark::kMicrosecond);

// One row added at the end of 100 000 and laid out, with the rows in view staying as they are.
void BM_TableAppendRow(benchmark::State& state) {
    testsupport::TaskEnvironment env;
    Table table(100000);
    table.view->setContentOffset({0, 44 * 500});
    table.view->layoutIfNeeded();
    for (auto _ : state) {
        const std::size_t row = table.rows->count++;
        table.view->insertRowsAtIndexPaths({{0, row}}, ui::TableViewRowAnimation::None);
        table.view->layoutIfNeeded();
    }
}
BENCHMARK(BM_TableAppendRow);

// 1 MB of chat text: Chinese with ASCII words and spaces.
const std::string& megabyteOfText() {
    static const std::string text = [] {
        const std::string piece = "洗车订单 order 1234 已完成，谢谢 thanks! ";
        std::string out;
        while (out.size() + piece.size() <= 1 << 20) out += piece;
        return out;
    }();
    return text;
}

void BM_TextOneLineSize(benchmark::State& state) {
    const std::string& text = megabyteOfText();
    const ui::Font font = ui::Font::system(15);
    for (auto _ : state) benchmark::DoNotOptimize(ui::TextMeasurer::shared().oneLineSize(text, font));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextOneLineSize)->Unit(benchmark::kMicrosecond);

// 1 MB wrapped into lines a phone's width wide (about 20 000 lines), as a long chat message
// or notice is laid out; the lines are counted, not read.
void wrap(const std::string& text) {
    const auto lines = ui::TextMeasurer::shared().wrappedLines(text, ui::Font::system(15), 300);
    benchmark::DoNotOptimize(lines.size());
}

void BM_TextWrappedLines(benchmark::State& state) {
    const std::string& text = megabyteOfText();
    for (auto _ : state) wrap(text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextWrappedLines)->Unit(benchmark::kMillisecond);

// The floor: one pass that decodes every UTF-8 character (and keeps something of each, so that
// the pass cannot be left out).
void utf8Pass(const std::string& text) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
        sum += code;
        i += length;
    }
    benchmark::DoNotOptimize(sum);
}

void BM_TextOneLineSizeFloor(benchmark::State& state) {
    const std::string& text = megabyteOfText();
    for (auto _ : state) utf8Pass(text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextOneLineSizeFloor)->Unit(benchmark::kMicrosecond);

// Wrapping and the UTF-8 pass in alternating rounds: the median of their ratios.
void BM_TextWrappedLinesBesideFloor(benchmark::State& state) {
    const std::string& text = megabyteOfText();
    for (auto _ : state)
        state.counters["ratio"] = testsupport::medianRatioOfRounds([&] { wrap(text); }, [&] { utf8Pass(text); }, 60);
}
BENCHMARK(BM_TextWrappedLinesBesideFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

// Wrapping fits in a 60 Hz frame; on the machine where that goal was set, one UTF-8 pass over
// 1 MB took 1.25 ms, so the same goal as a ratio to the pass is 16 / 1.25.
constexpr double kFrameSeconds = 0.016;
constexpr double kWrappingFloorRatio = 16 / 1.25;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    testsupport::FloorReporter reporter;
    constexpr auto kCpu = testsupport::FloorReporter::Clock::Cpu;
    reporter.compare("one-line size of 1 MB", "BM_TextOneLineSize", "BM_TextOneLineSizeFloor", 5, kCpu);
    reporter.compareWithValue("wrapping 1 MB beside the UTF-8 pass", "BM_TextWrappedLinesBesideFloor/iterations:1", "ratio",
                              1, kWrappingFloorRatio);
    reporter.compareWithValue("wrapping 1 MB within a frame", "BM_TextWrappedLines", "", kFrameSeconds, 1, kCpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
