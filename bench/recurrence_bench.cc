// Benchmark of the recurrence engine: the occurrences of N recurring series over one month, as
// a calendar month view asks for them, for N = 1,000 and 10,000 (the ratio of the two shows how
// the cost grows). The series are a mix of daily, weekly and monthly rules in Europe/Paris,
// started during the year before the month, some ending after a count or on a date.
// Run: build/bench/recurrence_bench.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "recurrence/recurrence.h"

namespace {

using quill::RecurrencePattern;
using quill::TimeZone;

constexpr int64_t kMicrosPerHour = 3'600'000'000;
constexpr int64_t kMicrosPerDay = 24 * kMicrosPerHour;
constexpr int64_t kMonthStart = 1'772'323'200'000'000;  // 2026-03-01T00:00:00Z, a DST month
constexpr int64_t kMonthEnd = kMonthStart + 31 * kMicrosPerDay - 1;

RecurrencePattern patternNumber(int i) {
  RecurrencePattern pattern;
  switch (i % 3) {
    case 0:
      pattern.frequency = "daily";
      pattern.interval = 1 + i % 3;
      break;
    case 1:
      pattern.frequency = "weekly";
      pattern.interval = 1 + i % 2;
      pattern.weekdays = {i % 7, (i + 3) % 7};
      break;
    default:
      pattern.frequency = "monthly";
      pattern.monthday = 1 + i % 31;
      break;
  }
  if (i % 5 == 0) pattern.count = 400;
  if (i % 7 == 0) pattern.untilMicros = kMonthStart + 20 * kMicrosPerDay;
  return pattern;
}

std::vector<std::string> ruleTexts(int count, const TimeZone& zone) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    int64_t start = kMonthStart - (1 + i % 365) * kMicrosPerDay + (i % 24) * kMicrosPerHour;
    auto text = quill::patternToRRule(patternNumber(i), start, zone);
    if (!text) throw std::runtime_error(text.error().message);
    texts.push_back(std::move(*text));
  }
  return texts;
}

void BM_ExpandSeriesOverAMonth(benchmark::State& state) {
  TimeZone zone = TimeZone::named("Europe/Paris").value();
  std::vector<std::string> texts = ruleTexts(int(state.range(0)), zone);
  size_t occurrences = 0;
  for (auto _ : state) {
    occurrences = 0;
    for (const auto& text : texts)
      occurrences += quill::generateRecurrenceInstances(text, kMonthStart, kMonthEnd, zone).size();
    benchmark::DoNotOptimize(occurrences);
  }
  state.counters["occurrences"] = double(occurrences);
  state.counters["series_per_s"] =
      benchmark::Counter(double(texts.size()) * double(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExpandSeriesOverAMonth)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
