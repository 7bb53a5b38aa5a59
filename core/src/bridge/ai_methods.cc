// Bridge methods ai.*, embeddings.* and search.*: the AI service's note command, sub-tasks, prompt
// suggestions, task ranking and usage figures, the semantic index's queue and figures, and the
// semantic search, each answered as the service's {status, body}. Event loop only.
#include "ai/ai_client.h"
#include "bridge/bridge_methods.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Built once on first use and returned by reference. generateSubtasks and suggestPrompts share the
// same argument list, and the table reads it after this function returns.
const std::vector<ArgSpec>& taskArgs() {
  // Because taskDescription defaults to "", taskBody always sends both keys as strings.
  static const std::vector<ArgSpec> args = {arg("taskTitle", ArgType::kString),
                                            optionalArg("taskDescription", ArgType::kString, "")};
  return args;
}

// Copies only the task fields into the request body, so any other argument never reaches the
// service.
json taskBody(const Args& a) {
  return {{"taskTitle", a.text("taskTitle")}, {"taskDescription", a.text("taskDescription")}};
}

}  // namespace

// Each handler builds a JSON body from its checked arguments and posts it, or issues a plain GET,
// to a fixed service path. The service's reply is returned as it comes, as {status, body}.
void registerAiMethods(MethodTable& table, AiClient& ai) {
  table.bind("ai.noteCommand",
             "Runs an AI command on a note's text: {status, body: {result, fromCache, tokensUsed} "
             "or {error}}",
             {arg("command", ArgType::kString), arg("text", ArgType::kString),
              optionalArg("context", ArgType::kString, ""),
              optionalArg("noteTitle", ArgType::kString, ""),
              optionalArg("today", ArgType::kString, "")},
             [&ai](Args a) -> asio::awaitable<Result<json>> {
               // context and noteTitle are always sent, empty when omitted, while today is handled
               // separately below.
               json body = {{"command", a.text("command")},
                            {"text", a.text("text")},
                            {"context", a.text("context")},
                            {"noteTitle", a.text("noteTitle")}};
               // today is added only when it is non-empty, so the service sees the key as absent
               // rather than as an empty string.
               if (!a.text("today").empty()) body["today"] = a.text("today");
               co_return co_await ai.post("/api/ai/note-command", std::move(body));
             });
  table.bind("ai.generateSubtasks", "Sub-tasks for a task: {status, body: {subtasks} or {message}}",
             taskArgs(), [&ai](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await ai.post("/api/ai/generate-subtasks", taskBody(a));
             });
  table.bind("ai.suggestPrompts", "Prompts for a task: {status, body: {prompts} or {message}}",
             taskArgs(), [&ai](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await ai.post("/api/ai/suggest-prompts", taskBody(a));
             });
  table.bind(
      "ai.generateTemplate",
      "A project template drafted from a description: {status, body: {name, description, "
      "structure, tags, complexity_estimate, duration_estimate} or {message}}",
      {arg("projectDescription", ArgType::kString), optionalArg("category", ArgType::kString, ""),
       optionalArg("complexity", ArgType::kString, ""), optionalArg("duration", ArgType::kInteger)},
      [&ai](Args a) -> asio::awaitable<Result<json>> {
        // category and complexity are read as raw JSON values with "" defaults. duration has no
        // default and is copied only when it is an integer, so an omitted duration is left out of
        // the body.
        json body = {{"projectDescription", a.text("projectDescription")},
                     {"category", a.value("category")},
                     {"complexity", a.value("complexity")}};
        if (a.value("duration").is_number_integer()) body["duration"] = a.value("duration");
        co_return co_await ai.post("/api/ai/generate-template", std::move(body));
      });
  table.bind("ai.prioritizeTasks",
             "A ranking of tasks: {status, body: {prioritized_tasks, overall_strategy} or "
             "{message}}",
             {arg("tasks", ArgType::kArray), optionalArg("today", ArgType::kString, "")},
             [&ai](Args a) -> asio::awaitable<Result<json>> {
               // The tasks array is forwarded as given, without checking each element.
               json body = {{"tasks", a.value("tasks")}};
               if (!a.text("today").empty()) body["today"] = a.text("today");
               co_return co_await ai.post("/api/ai/prioritize-tasks", std::move(body));
             });
  table.bind("ai.stats",
             "The caller's AI usage: {status, body: {tokensUsed, cacheHits, rateLimitStats}}", {},
             [&ai](Args) -> asio::awaitable<Result<json>> {
               co_return co_await ai.get("/api/ai/stats");
             });

  // The pending count is read with a GET on the generate path, and no body is sent.
  table.bind("embeddings.pending", "Items waiting to be indexed: {status, body: {pending}}", {},
             [&ai](Args) -> asio::awaitable<Result<json>> {
               co_return co_await ai.get("/api/embeddings/generate");
             });
  table.bind("embeddings.stats",
             "Indexed and unindexed notes and tasks: {status, body: {totalNotes, ..., "
             "pendingQueue}}",
             {}, [&ai](Args) -> asio::awaitable<Result<json>> {
               co_return co_await ai.get("/api/embeddings/stats");
             });
  table.bind("embeddings.queueAll",
             "Queues every note and task that lacks a current vector: {status, body: {queued}}", {},
             [&ai](Args) -> asio::awaitable<Result<json>> {
               // An empty object is posted so the request carries a JSON body even though there
               // are no parameters.
               co_return co_await ai.post("/api/embeddings/queue-all", json::object());
             });
  table.bind("embeddings.process",
             "Indexes the next items of the queue: {status, body: {processed, failed}}", {},
             [&ai](Args) -> asio::awaitable<Result<json>> {
               co_return co_await ai.post("/api/embeddings/process", json::object());
             });
  // matchThreshold is declared as any type, so a fractional default such as 0.3 passes the
  // argument check. matchCount defaults to 20 and resourceType to "both".
  table.bind("search.semantic",
             "Notes and tasks close in meaning to a query: {status, body: {notes, tasks, "
             "totalResults, cached, tokensUsed}}",
             {arg("query", ArgType::kString), optionalArg("resourceType", ArgType::kString, "both"),
              optionalArg("matchThreshold", ArgType::kAny, 0.3),
              optionalArg("matchCount", ArgType::kInteger, 20)},
             [&ai](Args a) -> asio::awaitable<Result<json>> {
               // Both match values are forwarded as raw JSON, so their numeric types reach the
               // service unchanged.
               json body = {{"query", a.text("query")},
                            {"resourceType", a.text("resourceType")},
                            {"matchThreshold", a.value("matchThreshold")},
                            {"matchCount", a.value("matchCount")}};
               co_return co_await ai.post("/api/search/semantic", std::move(body));
             });
}

}  // namespace quill
