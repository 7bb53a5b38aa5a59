// Realtime delivery on loopback: a core's RealtimeClient follows the account's notes while the
// same account inserts notes over REST, one at a time. For each note it measures the time from
// the insert being sent to the row change arriving at the client, and from the insert's answer
// to the change (negative when the change came first). The commit lies between the two: the
// first figure is an upper bound of "committed -> delivered". Prints p50, p90 and p99.
// Run: build/bench/realtime_bench [count]   (default 500)
#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <chrono>
#include <cstdio>
#include <map>

#include "backend/postgrest_query.h"
#include "bench_core.h"
#include "realtime/realtime_client.h"

namespace {

using Steady = std::chrono::steady_clock;
namespace asio = boost::asio;

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * values.size()));
  return values[at];
}

void print(const char* label, const std::vector<double>& millis) {
  std::printf("%-34s p50 %7.3f ms   p90 %7.3f ms   p99 %7.3f ms   (%zu)\n", label,
              percentile(millis, 0.50), percentile(millis, 0.90), percentile(millis, 0.99),
              millis.size());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quill;
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  bench::BenchCore rig("realtime-bench@example.com");
  RealtimeConfig config;
  config.url = rig.core.backend.config().url;
  config.apiKey = rig.core.backend.config().anonKey;
  config.accessToken = [&rig] { return rig.core.backend.auth().accessToken(); };
  RealtimeClient client(rig.io.get_executor(), config);

  bool joined = false;
  std::map<std::string, Steady::time_point> arrived;
  ChannelSpec spec;
  spec.name = "bench-notes";
  spec.postgresChanges =
      json::array({{{"event", "INSERT"}, {"schema", "public"}, {"table", "notes"}}});
  ChannelHandlers handlers;
  handlers.onChange = [&](const json& data) {
    arrived[data["record"].value("title", "")] = Steady::now();
  };
  handlers.onStatus = [&](const std::string& status, const std::string& reason) {
    if (status == "SUBSCRIBED") joined = true;
    if (status == "CHANNEL_ERROR") std::fprintf(stderr, "join refused: %s\n", reason.c_str());
  };
  client.subscribe(spec, handlers);

  const auto runUntil = [&](const std::function<bool()>& done) {
    rig.io.restart();
    const auto deadline = Steady::now() + std::chrono::seconds(10);
    while (!done() && Steady::now() < deadline) rig.io.run_one_for(std::chrono::milliseconds(50));
    return done();
  };
  if (!runUntil([&] { return joined; })) {
    std::fprintf(stderr, "the channel did not join\n");
    return 1;
  }

  std::vector<double> fromSent, fromAnswer;
  for (int i = -20; i < count; ++i) {  // the first 20 warm the connections up
    const std::string title = "note " + std::to_string(i);
    Steady::time_point answered{};
    const auto sent = Steady::now();
    asio::co_spawn(
        rig.io,
        [&rig, &answered, title]() -> asio::awaitable<void> {
          json row = json::object();
          row["title"] = title;
          co_await rig.core.backend.from("notes").insert(std::move(row)).execute();
          answered = Steady::now();
        },
        asio::detached);
    if (!runUntil([&] { return arrived.count(title) && answered != Steady::time_point{}; })) {
      std::fprintf(stderr, "no change for %s\n", title.c_str());
      return 1;
    }
    if (i < 0) continue;
    const auto ms = [](Steady::duration d) {
      return std::chrono::duration<double, std::milli>(d).count();
    };
    fromSent.push_back(ms(arrived[title] - sent));
    fromAnswer.push_back(ms(arrived[title] - answered));
  }
  print("insert sent -> change delivered", fromSent);
  print("insert answered -> change delivered", fromAnswer);
  return 0;
}
