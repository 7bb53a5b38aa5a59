// Bridge round trips in the core, as the desktop host makes them: Workspace::invoke() called
// from another thread (the host's), the reply awaited there. Times each call and reports the
// median and 90th percentile as counters, for a method that only answers ("app.version") and
// for reading the note store holding 1,000 notes ("notes.getState"). The backend is the real
// server, in-process on loopback. Run: build/bench/bridge_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "bench_core.h"
#include "quill/workspace.h"

namespace {

using quill::json;
using SteadyClock = std::chrono::steady_clock;

// One call from this thread, waiting for its reply; fails the benchmark on an error reply.
json call(quill::Workspace& workspace, const std::string& method, json args = json::object()) {
  std::promise<json> replied;
  auto reply = replied.get_future();
  workspace.invoke(method, std::move(args), [&replied](json value) { replied.set_value(value); });
  json value = reply.get();
  if (!value.value("ok", false)) throw std::runtime_error(method + " failed: " + value.dump());
  return value;
}

double percentile(std::vector<double> micros, double share) {
  std::sort(micros.begin(), micros.end());
  return micros[static_cast<size_t>(share * static_cast<double>(micros.size() - 1))];
}

void roundTrips(benchmark::State& state, const std::string& method, int notes) {
  quill::bench::BenchDir dir;
  auto server = quill::bench::startServer(dir.path / "server");
  quill::Workspace workspace({dir.path / "core", server->url(), server->anonKey(), "desktop"});
  call(workspace, "auth.signUp",
       {{"email", "bridge@example.com"}, {"password", "correct horse 1"}});
  for (int i = 0; i < notes; ++i) {
    call(workspace, "notes.addNote", {{"note", {{"title", "Note " + std::to_string(i)}}}});
  }
  call(workspace, "sync.synchronize");  // nothing left to send while the calls are timed
  std::vector<double> micros;
  for (auto _ : state) {
    auto started = SteadyClock::now();
    call(workspace, method);
    micros.push_back(
        std::chrono::duration<double, std::micro>(SteadyClock::now() - started).count());
  }
  state.counters["p50_us"] = percentile(micros, 0.5);
  state.counters["p90_us"] = percentile(micros, 0.9);
}

void BM_InvokeAppVersion(benchmark::State& state) { roundTrips(state, "app.version", 0); }
BENCHMARK(BM_InvokeAppVersion)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

void BM_InvokeNotesGetStateWithThousandNotes(benchmark::State& state) {
  roundTrips(state, "notes.getState", 1000);
}
BENCHMARK(BM_InvokeNotesGetStateWithThousandNotes)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
