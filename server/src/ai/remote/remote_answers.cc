// Remote answers of the AI endpoints (see remote_answers.h). Any thread.
#include "ai/remote/remote_answers.h"

#include "ai/template_draft.h"

#include <cstdio>
#include <set>

namespace quill::server::ai {
namespace {

// A missing key or a non-string value gives "", which callers then treat as blank or absent.
std::string textField(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// True for an empty string or one made only of spaces, tabs and line breaks.
bool blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

tl::unexpected<AiRefusal> refused(int status, std::string message) {
  return tl::unexpected(AiRefusal{status, std::move(message)});
}

// The model's output as a JSON object: fences around it are tolerated.
std::optional<json> objectIn(std::string text) {
  // Takes everything from the first '{' to the last '}', so Markdown fences or prose around the
  // object are dropped: "```json\n{\"a\":1}\n```" is parsed as {"a":1}. A parse failure or a
  // non-object result gives nullopt.
  const size_t open = text.find('{');
  const size_t close = text.rfind('}');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  json parsed = json::parse(text.substr(open, close - open + 1), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

// Used whenever the provider answered but its content cannot be used, as distinct from a provider
// failure.
const AiRefusal kUnreadable{502, "La réponse du modèle est illisible : réessayez."};

bool isPriority(const std::string& value) {
  return value == "low" || value == "medium" || value == "high";
}

// Zero-padded YYYY-MM-DD, so the model has today's date for resolving relative deadlines.
std::string isoDay(std::chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                unsigned(day.day()));
  return text;
}

// Returns null for any command not listed; "extract-tasks" is handled before this function is
// reached.
const char* instructionOf(const std::string& command) {
  if (command == "summarize")
    return "Résume le texte de l'utilisateur de façon concise, dans sa langue, en Markdown. "
           "Réponds seulement par le résumé.";
  if (command == "expand")
    return "Développe le texte de l'utilisateur avec plus de détails, dans sa langue, en "
           "Markdown. Réponds seulement par le texte développé.";
  if (command == "rephrase")
    return "Reformule le texte de l'utilisateur autrement, dans sa langue, sans changer son "
           "sens. Réponds seulement par le texte reformulé.";
  if (command == "fix-grammar")
    return "Corrige la grammaire et l'orthographe du texte de l'utilisateur sans changer son "
           "sens ni sa mise en forme Markdown. Réponds seulement par le texte corrigé.";
  if (command == "translate")
    return "Traduis le texte de l'utilisateur en anglais en gardant sa mise en forme Markdown. "
           "Réponds seulement par la traduction.";
  return nullptr;
}

// Blank text is refused with 400 before any provider call, so no tokens are spent on it.
tl::expected<RemoteAnswer, AiRefusal> noteCommand(const json& request,
                                                  std::chrono::year_month_day today,
                                                  const ChatCall& chat) {
  const std::string command = textField(request, "command");
  const std::string text = textField(request, "text");
  if (blank(text)) return refused(400, "Aucun texte à traiter.");
  const std::string title = textField(request, "noteTitle");
  // The note title, when present, is prepended as context ahead of the text.
  const std::string user = (title.empty() ? "" : "Titre de la note : " + title + "\n\n") + text;
  if (command == "extract-tasks") {
    auto reply = chat(
        "Extrais du texte de l'utilisateur les actions à faire. Réponds par un objet JSON "
        "{\"tasks\": [{\"title\": texte court, \"description\": texte, \"priority\": \"low\", "
        "\"medium\" ou \"high\", \"due_date\": \"AAAA-MM-JJ\" seulement si une date est dite}]}. "
        "Nous sommes le " +
            isoDay(today) + ".",
        user, true);
    // Provider failures keep their own status (401, 429 or 502) and message.
    if (!reply) return refused(reply.error().status, reply.error().message);
    auto object = objectIn(reply->text);
    // Only a missing object or a non-array "tasks" is fatal; an empty list is a valid answer.
    if (!object || !object->value("tasks", json()).is_array()) return tl::unexpected(kUnreadable);
    json tasks = json::array();
    for (const auto& task : (*object)["tasks"]) {
      // Entries that are not objects or that have a blank title are skipped silently.
      if (!task.is_object() || blank(textField(task, "title"))) continue;
      json kept = {{"title", textField(task, "title")},
                   {"description", textField(task, "description")}};
      // An invalid priority is left out entirely rather than replaced with a default.
      if (isPriority(textField(task, "priority"))) kept["priority"] = task["priority"];
      const std::string due = textField(task, "due_date");
      // Only the shape is checked (10 characters with dashes at positions 4 and 7); the date
      // itself is not validated.
      if (due.size() == 10 && due[4] == '-' && due[7] == '-') kept["due_date"] = due;
      tasks.push_back(std::move(kept));
    }
    return RemoteAnswer{{{"result", {{"tasks", tasks}}}}, reply->tokens};
  }
  const char* instruction = instructionOf(command);
  // An unknown command is refused with 400 before any call is made.
  if (!instruction) return refused(400, "Commande IA inconnue : " + command + ".");
  auto reply = chat(instruction, user, false);
  if (!reply) return refused(reply.error().status, reply.error().message);
  // A blank reply counts as unreadable, since the plain-text commands return it directly.
  if (blank(reply->text)) return tl::unexpected(kUnreadable);
  return RemoteAnswer{{{"result", reply->text}}, reply->tokens};
}

// Builds the user message for the subtask and prompt endpoints; the description line is added only
// when it is not blank.
std::string taskText(const json& request) {
  const std::string description = textField(request, "taskDescription");
  return "Tâche : " + textField(request, "taskTitle") +
         (blank(description) ? "" : "\nDescription : " + description);
}

// The "3 to 7" count is asked for but not enforced: any number of valid entries is accepted, but
// zero is not.
tl::expected<RemoteAnswer, AiRefusal> subtasks(const json& request, const ChatCall& chat) {
  auto reply =
      chat("Découpe la tâche de l'utilisateur en 3 à 7 sous-tâches concrètes, dans sa langue. "
           "Réponds par un objet JSON {\"subtasks\": [{\"title\": texte court, \"description\": "
           "texte}]}.",
           taskText(request), true);
  if (!reply) return refused(reply.error().status, reply.error().message);
  auto object = objectIn(reply->text);
  json kept = json::array();
  if (object && (*object).value("subtasks", json()).is_array()) {
    for (const auto& entry : (*object)["subtasks"]) {
      if (entry.is_object() && !blank(textField(entry, "title")))
        kept.push_back({{"title", textField(entry, "title")},
                        {"description", textField(entry, "description")}});
    }
  }
  if (kept.empty()) return tl::unexpected(kUnreadable);
  return RemoteAnswer{{{"subtasks", kept}}, reply->tokens};
}

tl::expected<RemoteAnswer, AiRefusal> prompts(const json& request, const ChatCall& chat) {
  // Allowed categories; any other value from the model is replaced below.
  static const std::set<std::string> categories = {"implementation", "testing", "documentation",
                                                   "optimization"};
  auto reply =
      chat("Propose 4 prompts prêts à coller dans un assistant IA pour avancer sur la tâche de "
           "l'utilisateur. Réponds par un objet JSON {\"prompts\": [{\"title\": texte court, "
           "\"prompt\": texte, \"category\": \"implementation\", \"testing\", \"documentation\" ou "
           "\"optimization\"}]}.",
           taskText(request), true);
  if (!reply) return refused(reply.error().status, reply.error().message);
  auto object = objectIn(reply->text);
  json kept = json::array();
  if (object && (*object).value("prompts", json()).is_array()) {
    for (const auto& entry : (*object)["prompts"]) {
      // Only the prompt text is required; an empty title is kept as is, and an unknown category
      // becomes "implementation".
      if (!entry.is_object() || blank(textField(entry, "prompt"))) continue;
      const std::string category = textField(entry, "category");
      kept.push_back({{"title", textField(entry, "title")},
                      {"prompt", textField(entry, "prompt")},
                      {"category", categories.count(category) ? category : "implementation"}});
    }
  }
  if (kept.empty()) return tl::unexpected(kUnreadable);
  return RemoteAnswer{{{"prompts", kept}}, reply->tokens};
}

tl::expected<RemoteAnswer, AiRefusal> ranking(const json& request,
                                              std::chrono::year_month_day today,
                                              const ChatCall& chat) {
  // Precondition: remoteAnswer has already checked that "tasks" is a non-empty array; operator[]
  // on a const object needs the key to exist.
  const json& tasks = request["tasks"];
  std::set<std::string> ids;
  json listed = json::array();
  for (const auto& task : tasks) {
    // Tasks without an id are left out, and the ids that remain are the only ones accepted back
    // from the model.
    if (!task.is_object() || textField(task, "id").empty()) continue;
    ids.insert(textField(task, "id"));
    // Missing fields are sent as "", so every listed task has the same six keys.
    listed.push_back({{"id", task["id"]},
                      {"title", textField(task, "title")},
                      {"description", textField(task, "description")},
                      {"status", textField(task, "status")},
                      {"priority", textField(task, "priority")},
                      {"due_date", textField(task, "due_date")}});
  }
  auto reply = chat(
      "Classe les tâches de l'utilisateur par ordre d'importance (1 = la première à faire). "
      "Nous sommes le " +
          isoDay(today) +
          ". Réponds par un objet JSON {\"prioritized_tasks\": "
          "[{\"id\": l'id donné, \"order\": entier, \"suggested_priority\": \"low\", \"medium\" ou "
          "\"high\", \"explanation\": texte court}], \"overall_strategy\": texte}. Réponds dans la "
          "langue des tâches.",
      listed.dump(), true);
  if (!reply) return refused(reply.error().status, reply.error().message);
  auto object = objectIn(reply->text);
  json kept = json::array();
  std::set<std::string> seen;
  if (object && (*object).value("prioritized_tasks", json()).is_array()) {
    for (const auto& entry : (*object)["prioritized_tasks"]) {
      if (!entry.is_object()) continue;
      const std::string id = textField(entry, "id");
      const std::string priority = textField(entry, "suggested_priority");
      // An entry is kept only if its id was sent, has not been kept already, and carries a valid
      // priority.
      if (!ids.count(id) || seen.count(id) || !isPriority(priority)) continue;
      seen.insert(id);
      // Order is renumbered from the entry's position among those kept, and the model's "order" is
      // ignored. If the model returns a, an unknown id, then b, a gets 1 and b gets 2.
      kept.push_back({{"id", id},
                      {"order", int64_t(kept.size()) + 1},
                      {"suggested_priority", priority},
                      {"explanation", textField(entry, "explanation")}});
    }
  }
  // Nothing usable, including the case where no listed task had an id, yields 502.
  if (kept.empty()) return tl::unexpected(kUnreadable);
  // object is certain to be present here, since kept can only be non-empty when it was parsed.
  return RemoteAnswer{{{"prioritized_tasks", kept},
                       {"overall_strategy", textField(*object, "overall_strategy")}},
                      reply->tokens};
}

// The model's object is validated against the request by checkedTemplateDraft; any rejection there
// is reported as unreadable.
tl::expected<RemoteAnswer, AiRefusal> projectTemplate(const TemplateRequest& asked,
                                                      const ChatCall& chat) {
  json given = {{"projectDescription", asked.description},
                {"category", asked.category},
                {"complexity", asked.complexity}};
  // Duration is sent only when the request gave one.
  if (asked.duration) given["duration"] = *asked.duration;
  auto reply = chat(
      "Conçois le modèle du projet que décrit l'utilisateur, dans sa langue. Réponds par un objet "
      "JSON {\"name\": texte court, \"description\": texte, \"structure\": {\"folders\": "
      "[{\"name\", \"description\"}], \"tasks\": [{\"title\", \"description\", \"priority\": "
      "\"low\", \"medium\" ou \"high\"}], \"notes\": [{\"title\", \"content\": Markdown}], "
      "\"checklist\": [texte]}, \"tags\": [texte], \"complexity_estimate\": \"simple\", "
      "\"medium\" ou \"complex\", \"duration_estimate\": nombre de jours}.",
      given.dump(), true);
  if (!reply) return refused(reply.error().status, reply.error().message);
  auto object = objectIn(reply->text);
  if (!object) return tl::unexpected(kUnreadable);
  auto draft = checkedTemplateDraft(*object, asked);
  if (!draft) return tl::unexpected(kUnreadable);
  return RemoteAnswer{std::move(*draft), reply->tokens};
}

// Unlike the subtask and prompt endpoints, an empty task list and a missing summary ("") are both
// accepted.
tl::expected<RemoteAnswer, AiRefusal> voiceAnalysis(const json& request, const ChatCall& chat) {
  const std::string text = textField(request, "transcription");
  if (blank(text)) return refused(400, "Aucune transcription à analyser");
  auto reply =
      chat("Analyse la transcription d'une note vocale, dans sa langue. Réponds par un objet JSON "
           "{\"summary\": résumé en 2 ou 3 phrases, \"tasks\": [{\"title\": action à faire, "
           "\"priority\": \"low\", \"medium\" ou \"high\"}]}.",
           text, true);
  if (!reply) return refused(reply.error().status, reply.error().message);
  auto object = objectIn(reply->text);
  if (!object) return tl::unexpected(kUnreadable);
  json tasks = json::array();
  if ((*object).value("tasks", json()).is_array()) {
    for (const auto& entry : (*object)["tasks"]) {
      if (!entry.is_object() || blank(textField(entry, "title"))) continue;
      const std::string priority = textField(entry, "priority");
      tasks.push_back({{"title", textField(entry, "title")},
                       {"priority", isPriority(priority) ? priority : "medium"}});
    }
  }
  return RemoteAnswer{{{"summary", textField(*object, "summary")}, {"tasks", std::move(tasks)}},
                      reply->tokens};
}

}  // namespace

// Routes by endpoint, and every input check happens before the provider is called. An unknown
// endpoint gives 404.
tl::expected<RemoteAnswer, AiRefusal> remoteAnswer(std::string_view endpoint, const json& request,
                                                   std::chrono::year_month_day today,
                                                   const ChatCall& chat) {
  if (endpoint == "note-command") return noteCommand(request, today, chat);
  // Both task endpoints require a non-blank task title, checked once here.
  if (endpoint == "generate-subtasks" || endpoint == "suggest-prompts") {
    if (blank(textField(request, "taskTitle")))
      return refused(400, "Le titre de la tâche est requis.");
    return endpoint == "generate-subtasks" ? subtasks(request, chat) : prompts(request, chat);
  }
  if (endpoint == "prioritize-tasks") {
    // Prioritization needs a non-empty array, which ranking relies on.
    if (!request.value("tasks", json()).is_array() || request["tasks"].empty())
      return refused(400, "Aucune tâche à classer.");
    return ranking(request, today, chat);
  }
  if (endpoint == "voice-analysis") return voiceAnalysis(request, chat);
  if (endpoint == "generate-template") {
    // An invalid request, as judged by templateRequestOf, is refused with 400 without any call to
    // the model.
    auto asked = templateRequestOf(request);
    if (!asked) return refused(400, "Veuillez décrire votre projet");
    return projectTemplate(*asked, chat);
  }
  return refused(404, "Point d'accès IA inconnu.");
}

}  // namespace quill::server::ai
