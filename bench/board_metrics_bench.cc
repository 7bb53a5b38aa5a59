// Benchmark of a board's flow figures over N tasks, N = 10,000 and 100,000 (the ratio shows how
// the cost grows): "rules" times the computation alone on tasks already in memory; "store" times
// what the metrics tab waits for, the board store reading the account's local tasks from the
// SQLite working copy and computing. The tasks are spread over a scrum board's five columns
// (placed or matched by status), a third of them done with creation, entry and completion times.
// Run: build/bench/board_metrics_bench.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_core.h"
#include "boards/board_rules.h"
#include "quill/common/time.h"
#include "tasks/task_rules.h"

namespace {

using quill::json;
using quill::bench::BenchCore;

constexpr int64_t kNow = 1'773'057'600'000'000;  // 2026-03-09T12:00:00Z

std::vector<json> makeTasks(int count, const std::string& userId, const std::string& boardId,
                            const std::vector<json>& columns, const quill::Clock& clock) {
  static const char* statuses[] = {"todo", "in-progress", "done"};
  std::vector<json> tasks;
  tasks.reserve(count);
  for (int i = 0; i < count; ++i) {
    std::string status = statuses[i % 3];
    json given = {{"title", "Carte " + std::to_string(i)},
                  {"status", status},
                  {"priority", "medium"},
                  {"board_id", i % 10 == 0 ? json() : json(boardId)}};
    if (i % 2 == 0) given["column_id"] = columns[i % columns.size()]["id"];
    json task = quill::newTaskRecord(given, userId, clock);
    int64_t created = kNow - int64_t(i % 500) * 3'600'000'000;
    task["created_at"] = quill::common::formatTimestamp(created, 3, "Z");
    if (status == "done") {
      task["moved_to_column_at"] = quill::common::formatTimestamp(created + 1'800'000'000, 3, "Z");
      task["completed_at"] = quill::common::formatTimestamp(created + 7'200'000'000, 3, "Z");
    }
    task["synced"] = true;
    tasks.push_back(std::move(task));
  }
  return tasks;
}

void BM_BoardMetrics(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool store = state.range(1) == 1;
  BenchCore bench("metrics@example.com");
  bench.setOffline(true);
  auto board = bench.run(bench.core.boards.createFromTemplate("scrum", ""));
  if (!board) return state.SkipWithError("cannot create the board");
  auto columns = bench.core.columns.columnsOfBoard((*board)["id"]);
  if (!columns) return state.SkipWithError("cannot read the columns");
  auto tasks = makeTasks(count, bench.userId, (*board)["id"], *columns, bench.clock);
  if (store && !bench.core.db->bulkPut("tasks", tasks)) {
    return state.SkipWithError("cannot store the tasks");
  }
  int64_t total = 0;
  for (auto _ : state) {
    if (store) {
      auto metrics = bench.core.boards.getBoardMetrics((*board)["id"]);
      if (!metrics) return state.SkipWithError("metrics failed");
      total = metrics->totalTasks;
    } else {
      total = quill::computeBoardMetrics(*board, *columns, tasks, kNow).totalTasks;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["tasks"] = double(total);
  state.SetLabel(store ? "store" : "rules");
}
BENCHMARK(BM_BoardMetrics)
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({10'000, 1})
    ->Args({100'000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
