// Bridge methods ai.*: the AI service's note command, sub-tasks, prompt suggestions and task
// ranking, each answered as the service's {status, body}. Event loop only.
#include "ai/ai_client.h"
#include "bridge/bridge_methods.h"

namespace quill {
namespace asio = boost::asio;
namespace {

const std::vector<ArgSpec>& taskArgs() {
  static const std::vector<ArgSpec> args = {arg("taskTitle", ArgType::kString),
                                            optionalArg("taskDescription", ArgType::kString, "")};
  return args;
}

json taskBody(const Args& a) {
  return {{"taskTitle", a.text("taskTitle")}, {"taskDescription", a.text("taskDescription")}};
}

}  // namespace

void registerAiMethods(MethodTable& table, AiClient& ai) {
  table.bind("ai.noteCommand",
             "Runs an AI command on a note's text: {status, body: {result, fromCache, tokensUsed} "
             "or {error}}",
             {arg("command", ArgType::kString), arg("text", ArgType::kString),
              optionalArg("context", ArgType::kString, ""),
              optionalArg("noteTitle", ArgType::kString, ""),
              optionalArg("today", ArgType::kString, "")},
             [&ai](Args a) -> asio::awaitable<Result<json>> {
               json body = {{"command", a.text("command")},
                            {"text", a.text("text")},
                            {"context", a.text("context")},
                            {"noteTitle", a.text("noteTitle")}};
               if (!a.text("today").empty()) body["today"] = a.text("today");
               co_return co_await ai.post("note-command", std::move(body));
             });
  table.bind("ai.generateSubtasks", "Sub-tasks for a task: {status, body: {subtasks} or {message}}",
             taskArgs(), [&ai](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await ai.post("generate-subtasks", taskBody(a));
             });
  table.bind("ai.suggestPrompts", "Prompts for a task: {status, body: {prompts} or {message}}",
             taskArgs(), [&ai](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await ai.post("suggest-prompts", taskBody(a));
             });
  table.bind("ai.prioritizeTasks",
             "A ranking of tasks: {status, body: {prioritized_tasks, overall_strategy} or "
             "{message}}",
             {arg("tasks", ArgType::kArray), optionalArg("today", ArgType::kString, "")},
             [&ai](Args a) -> asio::awaitable<Result<json>> {
               json body = {{"tasks", a.value("tasks")}};
               if (!a.text("today").empty()) body["today"] = a.text("today");
               co_return co_await ai.post("prioritize-tasks", std::move(body));
             });
}

}  // namespace quill
