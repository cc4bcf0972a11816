// Measures drawing a full 320 × 568 screen at scale 2: a title bar, a table whose twenty rows
// are all on screen (title, detail, icon and disclosure accessory each) and a shadowed footer.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// 20 rows of 22 points take 440 points, so the table runs from y 64 to 504 and every row is on
// screen above the footer at 519.
constexpr std::size_t kRows = 20;

class Rows : public ui::TableViewDataSource {
public:
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        // Cells are reused through the "row" identifier, and a new Value1 cell is made only when
        // none is free to dequeue.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "row");
        cell->textLabel()->font = ui::Font::system(13);
        cell->detailTextLabel()->font = ui::Font::system(11);
        cell->textLabel()->setText("订单 " + std::to_string(path.row) + " · 精致洗车 + 打蜡");
        cell->detailTextLabel()->setText("今天 14:30");
        cell->imageView()->image = icon_;
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }

private:
    // 36 × 36 RGBA pixels (4 bytes each, all 180) at scale 2, so the icon is 18 × 18 points.
    ui::ImagePtr icon_ = ui::Image::withPixels(36, 36, std::vector<std::uint8_t>(36 * 36 * 4, 180), 2);
};

void DrawTableScreen(benchmark::State& state) {
    testsupport::TaskEnvironment env;
    auto window = ui::make<ui::Window>();
    auto screen = ui::make<ui::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    auto root = screen->view();
    root->setBackgroundColor(ui::Color::whiteColor());
    auto bar = ui::make<ui::Label>();
    bar->setFrame({0, 0, 320, 64});
    bar->setBackgroundColor(ui::Color::hex(0x1E90FF));
    bar->textColor = ui::Color::whiteColor();
    bar->textAlignment = ui::TextAlignment::Center;
    bar->setText("我的订单");
    root->addSubview(bar);
    auto rows = std::make_shared<Rows>();
    // The table is exactly as tall as its rows, so none of them are cut off or scrolled away.
    auto table = ui::TableView::create({0, 64, 320, kRows * 22});
    table->dataSource = rows;
    table->rowHeight = 22;
    root->addSubview(table);
    // Loads the rows from the data source once, before timing starts.
    table->reloadData();
    auto footer = ui::make<ui::View>();
    footer->setFrame({0, 519, 320, 49});
    footer->setBackgroundColor(ui::Color::white(0.97));
    footer->layer.shadowOpacity = 0.2;
    root->addSubview(footer);
    env.advance(0);
    // Each timed pass draws the whole screen at scale 2 (640 × 1136 pixels), and DoNotOptimize
    // keeps the result from being discarded.
    for (auto _ : state) benchmark::DoNotOptimize(ui::Renderer::drawScreen(2));
}
BENCHMARK(DrawTableScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
