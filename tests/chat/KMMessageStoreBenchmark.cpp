// Measures one page of ten older messages read from a history of 100 000 rows in which many
// rows share a second (ten rows a second), starting from the middle of the history.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <filesystem>

#include "chat/KMMessageStore.h"
#include "platform/base/AppHome.h"
#include "tests/support/TaskEnvironment.h"

namespace {

constexpr std::int64_t kFirstSecond = 1780272000;
constexpr int kRows = 100000;
constexpr int kRowsPerSecond = 10;

void fillHistory()
{
    SQLite::Database db((base::AppHome::documents() / "Message.db").string(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT INTO message_history VALUES (?, 1, 1, 'text of a message')");
    for (int row = 0; row < kRows; ++row) {
        insert.bind(1, kFirstSecond + row / kRowsPerSecond);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

void BM_PageOfTenFromAHundredThousandRows(benchmark::State& state)
{
    testsupport::TaskEnvironment env;
    auto store = KMMessageStore::open(0);
    fillHistory();
    const std::int64_t middleSecond = kFirstSecond + kRows / kRowsPerSecond / 2;
    for (auto _ : state) {
        auto page = store->messagesBefore(middleSecond, kRows / 2 + 5);
        benchmark::DoNotOptimize(page);
        if (page.size() != KMMessageStore::kPageSize) state.SkipWithError("a short page");
    }
}
BENCHMARK(BM_PageOfTenFromAHundredThousandRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
