// Benchmark of the calendar's two heavy answers over N records (the ratio between sizes shows
// how the cost grows): "week" makes the events of one week holding N time blocks and dated tasks
// (one in twenty a daily series expanded by the recurrence engine) and writes them as the JSON
// the page receives; "export" builds the iCalendar file of N events (tasks and blocks, long
// accented titles folded and escaped, one in twenty with a rule).
// Run: build/bench/calendar_bench.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "planning/calendar_events.h"
#include "planning/icalendar.h"
#include "quill/common/time.h"

namespace {

using quill::json;

constexpr int64_t kMonday = 1'773'014'400'000'000;  // 2026-03-09T00:00:00Z
constexpr int64_t kHour = 3'600'000'000;

std::string isoOf(int64_t micros) { return quill::common::formatTimestamp(micros, 3, "Z"); }

// N records spread over the week of kMonday, half blocks and half dated tasks.
void makeRecords(int count, std::vector<json>& tasks, std::vector<json>& blocks) {
  static const char* priorities[] = {"low", "medium", "high"};
  for (int i = 0; i < count; ++i) {
    int64_t start = kMonday + int64_t(i % (7 * 12)) * kHour + int64_t(i % 4) * 900'000'000;
    json record = {{"id", "r" + std::to_string(i)},
                   {"title", "Réunion d'équipe n° " + std::to_string(i) +
                                 ", revue du planning; préparation des livrables de la semaine"},
                   {"start_time", isoOf(start)},
                   {"end_time", isoOf(start + kHour)},
                   {"created_at", isoOf(kMonday - kHour)},
                   {"updated_at", isoOf(kMonday - kHour)}};
    if (i % 20 == 0) {
      std::string dtstart = quill::common::formatTimestamp(start, 1, "Z");  // ...:00.0Z
      dtstart.erase(dtstart.size() - 3, 2);
      std::erase(dtstart, '-');
      std::erase(dtstart, ':');
      record["recurrence_rule"] = "DTSTART:" + dtstart + "\nRRULE:FREQ=DAILY;COUNT=30";
    }
    if (i % 2 == 0) {
      record["color"] = "#10b981";
      blocks.push_back(std::move(record));
    } else {
      record["due_date"] = record["start_time"];
      record["priority"] = priorities[i % 3];
      record["status"] = i % 5 == 0 ? "done" : "todo";
      record["tags"] = {"client", "été"};
      tasks.push_back(std::move(record));
    }
  }
}

void BM_WeekEvents(benchmark::State& state) {
  std::vector<json> tasks, blocks;
  makeRecords(int(state.range(0)), tasks, blocks);
  auto zone = *quill::TimeZone::named("Europe/Paris");
  quill::CalendarRange week{kMonday, kMonday + 7 * 24 * kHour - 1};
  size_t events = 0, bytes = 0;
  for (auto _ : state) {
    json answer = quill::combineCalendarEvents(tasks, blocks, {}, week, zone, kMonday);
    events = answer.size();
    bytes = answer.dump().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["events"] = double(events);
  state.counters["KB"] = double(bytes) / 1024;
}
BENCHMARK(BM_WeekEvents)->Arg(500)->Arg(5'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportICalendar(benchmark::State& state) {
  std::vector<json> tasks, blocks;
  makeRecords(int(state.range(0)), tasks, blocks);
  auto zone = *quill::TimeZone::named("Europe/Paris");
  quill::ICalendarOptions options{"quillmarke.app", &zone, kMonday};
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = quill::buildICalendar(tasks, blocks, options).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["KB"] = double(bytes) / 1024;
}
BENCHMARK(BM_ExportICalendar)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
