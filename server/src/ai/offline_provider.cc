// The built-in offline provider (see offline_provider.h).
#include "ai/offline_provider.h"

#include "ai/template_draft.h"

#include <cstdio>

#include "ai/extractive_summary.h"
#include "ai/task_assist.h"
#include "ai/task_extraction.h"

namespace quill::server::ai {
namespace {

using std::chrono::year_month_day;

// 200 * 1024 = 204800 bytes, measured on the UTF-8 text, not in characters.
constexpr size_t kMaxTextBytes = 200 * 1024;
constexpr size_t kMaxTasks = 500;

// Returned with status 422 for commands that need a generative model.
const char* kNeedsProvider =
    "Cette commande demande un fournisseur d'IA : l'IA intégrée, sans modèle, sait résumer et "
    "extraire des tâches, mais pas rédiger. Ajoutez votre clé API dans les paramètres du profil.";

// A missing field and a non-string field both read as "", so callers cannot tell them apart from
// an empty string.
std::string textField(const json& request, const char* name) {
  auto found = request.find(name);
  return found != request.end() && found->is_string() ? found->get<std::string>() : "";
}

// Pads the year to four digits and the month and day to two, so month 3 prints as "03"; 16 bytes
// hold the 10 characters and the terminator.
std::string isoDate(year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                unsigned(day.day()));
  return text;
}

// Needs at least 10 characters and reads only the leading date, so any time part after it is
// ignored; day.ok() turns month 13 or day 31 of a 30-day month into no date.
std::optional<year_month_day> dateField(const json& task) {
  std::string text = textField(task, "due_date");
  if (text.size() < 10) return std::nullopt;
  int y = 0;
  unsigned m = 0, d = 0;
  if (std::sscanf(text.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3) return std::nullopt;
  year_month_day day{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
  return day.ok() ? std::optional(day) : std::nullopt;
}

// The tasks found in a text: [{title, priority, description?, due_date?}].
json tasksIn(const std::string& text, year_month_day today) {
  // Omits description and due_date when the extracted task has none, so they are not sent as empty
  // values.
  json tasks = json::array();
  for (const ExtractedTask& task : extractTasks(text, today)) {
    json entry = {{"title", task.title}, {"priority", task.priority}};
    if (!task.description.empty()) entry["description"] = task.description;
    if (task.dueDate) entry["due_date"] = isoDate(*task.dueDate);
    tasks.push_back(std::move(entry));
  }
  return tasks;
}

// What a recording's transcription says: its summary, its tasks or both ("action").
tl::expected<json, AiRefusal> voiceAnalysis(const json& request, year_month_day today) {
  const std::string text = textField(request, "transcription");
  // An absent action means "both"; a present but non-string action reads as "" and is refused as
  // unknown.
  const std::string action = request.contains("action") ? textField(request, "action") : "both";
  if (action != "summary" && action != "tasks" && action != "both") {
    return tl::unexpected(AiRefusal{400, "Action inconnue : " + action});
  }
  // The length check runs before the blank check, so an oversized all-space text is refused as too
  // long.
  if (text.size() > kMaxTextBytes) return tl::unexpected(AiRefusal{400, "Texte trop long."});
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    return tl::unexpected(AiRefusal{400, "Aucune transcription à analyser"});
  }
  json answer = json::object();
  // Any action other than "tasks" ("summary" or "both") gets a summary.
  if (action != "tasks") answer["summary"] = extractiveSummary(text, 3);
  if (action != "summary") {
    // Speech comes as running text: each sentence is read as a line of its own.
    std::string lines;
    // Rebuilds the text with one sentence per line before handing it to task extraction.
    for (const auto& sentence : sentencesOf(text)) lines += sentence + "\n";
    answer["tasks"] = tasksIn(lines, today);
  }
  return answer;
}

tl::expected<json, AiRefusal> noteCommand(const json& request, year_month_day today) {
  std::string command = textField(request, "command");
  std::string text = textField(request, "text");
  // The text is checked before the command, so an unknown command with empty text is refused as
  // having no text.
  if (text.size() > kMaxTextBytes) return tl::unexpected(AiRefusal{400, "Texte trop long."});
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    return tl::unexpected(AiRefusal{400, "Aucun texte à traiter"});
  }
  if (command == "summarize") {
    return json{{"result", extractiveSummary(text, 3)}};
  }
  if (command == "extract-tasks") return json{{"result", {{"tasks", tasksIn(text, today)}}}};
  if (command == "expand" || command == "rephrase" || command == "fix-grammar" ||
      command == "translate") {
    return tl::unexpected(AiRefusal{422, kNeedsProvider});
  }
  // A missing command reads as "" and lands here.
  return tl::unexpected(AiRefusal{400, "Commande inconnue : " + command});
}

// Fills title and description for the caller; on success it returns an empty json whose value is
// never used, and only whether it holds a value matters.
tl::expected<json, AiRefusal> taskTexts(const json& request, std::string& title,
                                        std::string& description) {
  title = textField(request, "taskTitle");
  description = textField(request, "taskDescription");
  if (title.find_first_not_of(" \t\r\n") == std::string::npos) {
    return tl::unexpected(AiRefusal{400, "Le titre de la tâche est requis."});
  }
  // The limit applies to the two texts together.
  if (title.size() + description.size() > kMaxTextBytes) {
    return tl::unexpected(AiRefusal{400, "Texte trop long."});
  }
  return json();
}

tl::expected<json, AiRefusal> prioritize(const json& request, year_month_day today) {
  auto given = request.find("tasks");
  // A missing tasks field, a non-array value or an empty array all get the same refusal.
  if (given == request.end() || !given->is_array() || given->empty()) {
    return tl::unexpected(AiRefusal{400, "Aucune tâche à prioriser."});
  }
  if (given->size() > kMaxTasks) return tl::unexpected(AiRefusal{400, "Trop de tâches."});
  std::vector<TaskToRank> tasks;
  for (const json& task : *given) {
    // Every task must be an object with a non-empty string id; the other fields default to "" and
    // an unreadable due date to none.
    if (!task.is_object() || textField(task, "id").empty()) {
      return tl::unexpected(AiRefusal{400, "Chaque tâche doit avoir un id."});
    }
    tasks.push_back({textField(task, "id"), textField(task, "title"),
                     textField(task, "description"), textField(task, "status"),
                     textField(task, "priority"), dateField(task)});
  }
  // The answer keeps the order and the per-task text that prioritiseTasks returns.
  Prioritisation ranked = prioritiseTasks(tasks, today);
  json list = json::array();
  for (const RankedTask& task : ranked.tasks) {
    list.push_back({{"id", task.id},
                    {"order", task.order},
                    {"suggested_priority", task.suggestedPriority},
                    {"explanation", task.explanation}});
  }
  return json{{"prioritized_tasks", std::move(list)}, {"overall_strategy", ranked.overallStrategy}};
}

}  // namespace

tl::expected<json, AiRefusal> offlineAnswer(std::string_view endpoint, const json& request,
                                            year_month_day today) {
  // Checked before dispatch, so a non-object body gets 400 even for an unknown endpoint.
  if (!request.is_object()) return tl::unexpected(AiRefusal{400, "Requête invalide."});
  if (endpoint == "note-command") return noteCommand(request, today);
  if (endpoint == "prioritize-tasks") return prioritize(request, today);
  if (endpoint == "voice-analysis") return voiceAnalysis(request, today);
  if (endpoint == "generate-template") {
    // A request that templateRequestOf cannot read is refused with 400.
    auto asked = templateRequestOf(request);
    if (!asked) return tl::unexpected(AiRefusal{400, "Veuillez décrire votre projet"});
    return offlineTemplateDraft(*asked);
  }
  std::string title, description;
  // Both endpoints share the same validation of the task's title and description.
  if (endpoint == "generate-subtasks" || endpoint == "suggest-prompts") {
    // Passes the refusal through unchanged; on success, title and description now hold the
    // request's texts.
    if (auto checked = taskTexts(request, title, description); !checked) return checked;
  }
  if (endpoint == "generate-subtasks") {
    json subtasks = json::array();
    for (const SubtaskIdea& idea : subtasksFor(title, description)) {
      subtasks.push_back({{"title", idea.title}, {"description", idea.description}});
    }
    return json{{"subtasks", std::move(subtasks)}};
  }
  if (endpoint == "suggest-prompts") {
    json prompts = json::array();
    for (const PromptIdea& idea : promptsFor(title, description)) {
      prompts.push_back(
          {{"title", idea.title}, {"prompt", idea.prompt}, {"category", idea.category}});
    }
    return json{{"prompts", std::move(prompts)}};
  }
  // Every endpoint not matched above ends here with 404.
  return tl::unexpected(AiRefusal{404, "Fonction IA inconnue."});
}

}  // namespace quill::server::ai
