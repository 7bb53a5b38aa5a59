// What the AI service adds around its built-in provider, on loopback with the real server:
// "provider" is the offline provider's own work for one sub-task request; "endpoint/new" the
// whole POST /api/ai/generate-subtasks for a text never asked before (token check, credit and
// daily limit, the provider, the usage row, the spent credit and the cached answer in one
// write); "endpoint/cached" the same request answered from the cache; "health" a bare request
// to the same server (the HTTP round trip alone). Overhead = endpoint/new - provider - health.
// Each account has 10 credits, so new answers rotate over freshly signed-up accounts.
// Run: build/bench/ai_endpoint_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "ai/offline_provider.h"
#include "bench_core.h"

namespace {

using quill::HttpRequest;
using quill::json;
namespace bench = quill::bench;

constexpr int kAccounts = 12;
constexpr int kCreditsPerAccount = 10;

struct Service {
  bench::BenchDir dir;
  std::unique_ptr<quill::server::Server> server = bench::startServer(dir.path / "server");
  std::unique_ptr<quill::HttpTransport> http = quill::makeCurlTransport();
  std::vector<std::string> tokens;

  Service() {
    for (int i = 0; i < kAccounts; ++i) {
      HttpRequest signUp{"POST",
                         server->url() + "/auth/v1/signup",
                         {{"apikey", server->anonKey()}, {"Content-Type", "application/json"}},
                         json{{"email", "ia" + std::to_string(i) + "@example.com"},
                              {"password", "correct horse 1"}}
                             .dump()};
      auto answer = http->send(signUp);
      if (!answer || answer->status != 200) throw std::runtime_error("sign-up failed");
      tokens.push_back(json::parse(answer->body)["access_token"]);
    }
  }

  int post(const std::string& token, const std::string& title) {
    HttpRequest request{"POST",
                        server->url() + "/api/ai/generate-subtasks",
                        {{"apikey", server->anonKey()},
                         {"Authorization", "Bearer " + token},
                         {"Content-Type", "application/json"}},
                        json{{"taskTitle", title},
                             {"taskDescription", "- maquette\n- tests\n- mise en ligne"}}
                            .dump()};
    auto answer = http->send(request);
    return answer ? answer->status : 0;
  }
};

Service& service() {
  static Service instance;
  return instance;
}

void BM_Provider(benchmark::State& state) {
  const json request = {{"taskTitle", "Préparer le salon 1"},
                        {"taskDescription", "- maquette\n- tests\n- mise en ligne"}};
  const auto today = std::chrono::year_month_day{std::chrono::year{2026} / 12 / 17};
  for (auto _ : state) {
    benchmark::DoNotOptimize(quill::server::ai::offlineAnswer("generate-subtasks", request, today));
  }
}
BENCHMARK(BM_Provider)->Unit(benchmark::kMicrosecond);

void BM_Health(benchmark::State& state) {
  Service& s = service();
  HttpRequest health{"GET", s.server->url() + "/health", {}, ""};
  for (auto _ : state) benchmark::DoNotOptimize(s.http->send(health));
}
BENCHMARK(BM_Health)->Unit(benchmark::kMicrosecond);

void BM_EndpointNew(benchmark::State& state) {
  Service& s = service();
  int asked = 0;
  for (auto _ : state) {
    const std::string& token = s.tokens[size_t(asked / kCreditsPerAccount)];
    if (s.post(token, "Préparer le salon " + std::to_string(asked)) != 200) {
      state.SkipWithError("refused");
      break;
    }
    ++asked;
  }
}
BENCHMARK(BM_EndpointNew)
    ->Iterations(kAccounts* kCreditsPerAccount - 1)
    ->Unit(benchmark::kMicrosecond);

void BM_EndpointCached(benchmark::State& state) {
  Service& s = service();
  const std::string& token = s.tokens.front();
  s.post(token, "Préparer le salon 0");
  for (auto _ : state) {
    if (s.post(token, "Préparer le salon 0") != 200) {
      state.SkipWithError("refused");
      break;
    }
  }
}
BENCHMARK(BM_EndpointCached)->Iterations(90)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
