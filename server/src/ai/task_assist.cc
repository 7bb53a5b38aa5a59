// Offline task help (see task_assist.h).
#include "ai/task_assist.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "ai/lexical_text.h"
#include "ai/task_extraction.h"

namespace quill::server::ai {
namespace {

using std::chrono::sys_days;

// The category table keeps its order on purpose: taskCategory keeps an earlier entry on a tie. Two
// listed words that share a stem each add one to a category's count.
struct CategoryWords {
  const char* category;
  std::vector<const char*> words;  // compared by stem
};

// Built once on first call and shared between callers. The order of entries is also the tie-break
// order in taskCategory.
const std::vector<CategoryWords>& categoryWords() {
  static const std::vector<CategoryWords> table = {
      {"development",
       {"code", "bug", "api", "développer", "développement", "implémenter", "déployer", "serveur",
        "base", "test", "application", "fonctionnalité", "corriger", "refactoriser", "deploy",
        "implement", "fix", "feature"}},
      {"writing",
       {"écrire", "rédiger", "article", "rapport", "documentation", "texte", "blog", "relire",
        "chapitre", "write", "report", "draft"}},
      {"meeting",
       {"réunion", "rendez-vous", "appel", "entretien", "meeting", "call", "point",
        "présentation"}},
      {"research",
       {"rechercher", "recherche", "étudier", "analyser", "analyse", "comparer", "veille",
        "research", "study", "compare"}},
      {"design",
       {"maquette", "design", "logo", "interface", "prototype", "graphisme", "wireframe",
        "mockup"}},
      {"marketing",
       {"marketing", "campagne", "newsletter", "réseaux", "publicité", "client", "prospect",
        "vente", "campaign"}},
      {"event",
       {"événement", "salon", "conférence", "séminaire", "voyage", "mariage", "fête",
        "anniversaire", "event", "trip"}},
  };
  return table;
}

// Must have a key for every value taskCategory can return, "general" included. subtasksFor looks
// it up with at(), which throws std::out_of_range on a missing key.
const std::map<std::string, std::vector<std::array<const char*, 2>>>& stepsByCategory() {
  static const std::map<std::string, std::vector<std::array<const char*, 2>>> steps = {
      {"development",
       {{"Préciser le besoin", "Lister ce que « %s » doit faire et les cas limites."},
        {"Concevoir la solution", "Choisir l'approche et les parties du code touchées."},
        {"Implémenter", "Écrire le code de « %s » par petites étapes."},
        {"Tester", "Écrire et passer les tests des cas normaux et des cas limites."},
        {"Relire et livrer", "Faire relire, corriger, puis déployer."}}},
      {"writing",
       {{"Rassembler les sources", "Réunir notes, chiffres et références pour « %s »."},
        {"Faire le plan", "Découper le texte en parties avec leur idée principale."},
        {"Rédiger le premier jet", "Écrire sans s'arrêter sur la forme."},
        {"Relire et corriger", "Vérifier le fond, puis l'orthographe et le style."}}},
      {"meeting",
       {{"Fixer l'objectif", "Écrire ce que « %s » doit décider ou produire."},
        {"Préparer l'ordre du jour", "Lister les points et le temps de chacun."},
        {"Inviter les participants", "Envoyer l'invitation avec l'ordre du jour."},
        {"Envoyer le compte rendu",
         "Partager les décisions et les actions avec leurs responsables."}}},
      {"research",
       {{"Formuler la question", "Écrire précisément ce que « %s » doit établir."},
        {"Collecter les sources", "Trouver et trier les sources utiles."},
        {"Analyser", "Comparer les résultats et noter les écarts."},
        {"Rédiger la synthèse", "Résumer les conclusions et les limites."}}},
      {"design",
       {{"Recueillir les besoins", "Lister les usages et les contraintes de « %s »."},
        {"Esquisser", "Produire plusieurs pistes rapides."},
        {"Réaliser la maquette", "Détailler la piste retenue."},
        {"Faire valider", "Présenter la maquette et intégrer les retours."}}},
      {"marketing",
       {{"Définir la cible", "Préciser à qui s'adresse « %s »."},
        {"Préparer le message", "Écrire le message et l'appel à l'action."},
        {"Produire les contenus", "Créer les visuels et les textes."},
        {"Lancer et mesurer", "Publier, puis suivre les résultats."}}},
      {"event",
       {{"Fixer la date et le budget", "Choisir la date de « %s » et son budget."},
        {"Réserver le lieu", "Comparer et réserver le lieu et les prestataires."},
        {"Inviter", "Envoyer les invitations et suivre les réponses."},
        {"Préparer le jour J", "Établir le déroulé et la liste du matériel."}}},
      {"general",
       {{"Préciser le résultat attendu", "Écrire à quoi l'on reconnaîtra que « %s » est fini."},
        {"Découper en étapes", "Lister les étapes dans l'ordre."},
        {"Réaliser", "Avancer étape par étape."},
        {"Vérifier et clore", "Contrôler le résultat et noter ce qui reste."}}},
  };
  return steps;
}

// Replaces only the first "%s"; a pattern without one comes back unchanged. For example, "Écrire
// le code de « %s »" with the title "Migrer" gives "Écrire le code de « Migrer »".
std::string filled(const char* pattern, std::string_view title) {
  std::string text = pattern;
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, title);
  return text;
}

// An all-whitespace input gives an empty string. Newlines are trimmed here too, unlike the trimmed
// of task_extraction.cc.
std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The list items of a description ("- x", "* x", "1. x", "[ ] x"), in order.
std::vector<std::string> listItems(std::string_view text) {
  std::vector<std::string> items;
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string line = trimmed(text.substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 1;
    // cut is the length of the marker to strip; it stays 0 for lines that are not list items,
    // which are then skipped. For a bullet, size > 2 requires text after "- ".
    size_t cut = 0;
    if (line.size() > 2 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ')
      cut = 2;
    // digits is the index of the first non-digit. For "12. Faire", digits is 2, line[2] is '.' and
    // line[3] is ' ', so cut becomes 4. A line made only of digits gives npos and is no item;
    // digits > 0 requires at least one leading digit.
    size_t digits = line.find_first_not_of("0123456789");
    if (cut == 0 && digits != std::string::npos && digits > 0 && digits + 1 < line.size() &&
        (line[digits] == '.' || line[digits] == ')') && line[digits + 1] == ' ')
      cut = digits + 2;
    if (cut == 0) continue;
    std::string item = trimmed(std::string_view(line).substr(cut));
    // Only the lowercase "[x] " checkbox is stripped, besides "[ ] ". In "- [ ] Résilier la box"
    // the bullet and then the box are removed, leaving "Résilier la box".
    if (item.rfind("[ ] ", 0) == 0 || item.rfind("[x] ", 0) == 0) item = trimmed(item.substr(4));
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// Joins the words of the text and searches for each urgency word as a substring. A longer word
// containing one, such as "urgente" or "importante", therefore also counts. Returns 1 on the first
// hit, otherwise 0.
int urgencyOf(const std::string& text) {
  std::string lower;
  for (const std::string& word : wordsOf(text)) lower += word + " ";
  for (const char* word : {"urgent", "asap", "critique", "bloquant", "prioritaire", "important",
                           "immédiatement", "blocker", "critical"}) {
    if (lower.find(word) != std::string::npos) return 1;
  }
  return 0;
}

}  // namespace

// A category replaces the current best only with strictly more matches. Zero matches everywhere
// therefore keeps "general", and a tie keeps the earlier table entry. Each listed word is stemmed
// and checked against the set of stems of title plus description.
std::string taskCategory(std::string_view title, std::string_view description) {
  std::vector<std::string> stems =
      contentStems(std::string(title) + " " + std::string(description));
  std::set<std::string> present(stems.begin(), stems.end());
  std::string best = "general";
  int bestCount = 0;
  for (const CategoryWords& entry : categoryWords()) {
    int count = 0;
    for (const char* word : entry.words) count += present.count(stemOf(word)) ? 1 : 0;
    if (count > bestCount) {
      best = entry.category;
      bestCount = count;
    }
  }
  return best;
}

std::vector<SubtaskIdea> subtasksFor(std::string_view title, std::string_view description) {
  std::vector<SubtaskIdea> ideas;
  // The description's own list takes precedence, with empty descriptions; the usual steps of the
  // category are used only when the description has no list item.
  for (const std::string& item : listItems(description)) ideas.push_back({item, ""});
  if (!ideas.empty()) return ideas;
  std::string name = trimmed(title);
  // Each step's description is filled with the trimmed title, so "%s" patterns name the task.
  for (const auto& step : stepsByCategory().at(taskCategory(title, description))) {
    ideas.push_back({step[0], filled(step[1], name)});
  }
  return ideas;
}

std::vector<PromptIdea> promptsFor(std::string_view title, std::string_view description) {
  std::string task = trimmed(title);
  std::string context = trimmed(description);
  // The context line is appended only when the trimmed description is non-empty. The four prompts
  // always come in the same order and with the same categories.
  std::string about = context.empty() ? "" : "\nContexte : " + context;
  return {
      {"Plan de réalisation",
       "Propose un plan de réalisation détaillé, étape par étape, pour la tâche « " + task +
           " ». Pour chaque étape, donne le résultat attendu et les points d'attention." + about,
       "implementation"},
      {"Cas à vérifier",
       "Liste les cas à vérifier pour considérer la tâche « " + task +
           " » comme terminée : cas normaux, cas limites et erreurs possibles, avec la façon de "
           "les tester." +
           about,
       "testing"},
      {"Documentation",
       "Rédige une documentation courte de la tâche « " + task +
           " » : objectif, décisions prises, mode d'emploi et questions ouvertes." + about,
       "documentation"},
      {"Pistes d'amélioration",
       "Comment réaliser la tâche « " + task +
           " » plus vite ou mieux ? Propose des simplifications, ce qui peut être automatisé et "
           "ce qui peut être abandonné sans perte." +
           about,
       "optimization"},
  };
}

// Score points: a due date past gives 6, within 0–2 days 5, within 3–7 days 3, and later nothing.
// Urgency words add 4, "in-progress" adds 2, and priority "high" or "medium" adds 2 or 1. A score
// of 6 or more is high, 3–5 medium, and below that low.
Prioritisation prioritiseTasks(const std::vector<TaskToRank>& tasks,
                               std::chrono::year_month_day today) {
  struct Scored {
    const TaskToRank* task;
    int score;
    std::string reason;
  };
  std::vector<Scored> scored;
  for (const TaskToRank& task : tasks) {
    int score = 0;
    std::vector<std::string> reasons;
    // An explicit due date wins; a date read from title and description is used only when none is
    // set.
    std::optional<std::chrono::year_month_day> due = task.dueDate;
    if (!due) due = dayNamedIn(task.title + " " + task.description, today);
    if (due) {
      // Negative when the date has passed. For example, a task due 2026-03-08 with today
      // 2026-03-11 gives -3, hence "overdue by 3 day(s)" and 6 points.
      auto daysLeft = (sys_days(*due) - sys_days(today)).count();
      if (daysLeft < 0) {
        score += 6;
        reasons.push_back("overdue by " + std::to_string(-daysLeft) + " day(s)");
      } else if (daysLeft <= 2) {
        score += 5;
        reasons.push_back(daysLeft == 0 ? "due today"
                                        : "due in " + std::to_string(daysLeft) + " day(s)");
      } else if (daysLeft <= 7) {
        score += 3;
        reasons.push_back("due within a week");
      }
    }
    if (urgencyOf(task.title + " " + task.description)) {
      score += 4;
      reasons.push_back("marked as urgent or important");
    }
    if (task.status == "in-progress") {
      score += 2;
      reasons.push_back("already in progress");
    }
    // The priority adds to the score but never to the reasons. A high-priority task with nothing
    // else therefore explains itself as "no deadline or urgency found".
    score += task.priority == "high" ? 2 : task.priority == "medium" ? 1 : 0;
    std::string reason = reasons.empty() ? "no deadline or urgency found" : reasons[0];
    for (size_t i = 1; i < reasons.size(); ++i) reason += ", " + reasons[i];
    scored.push_back({&task, score, reason});
  }
  // Stable, so tasks with equal scores keep their input order. Scored keeps pointers into tasks,
  // which stay valid because tasks outlives the function.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return a.score > b.score; });
  Prioritisation result;
  int order = 0;
  for (const Scored& entry : scored) {
    std::string suggested = entry.score >= 6 ? "high" : entry.score >= 3 ? "medium" : "low";
    // order is incremented before use, so the first task is "Ranked #1: …" with order 1.
    std::string explanation = "Ranked #" + std::to_string(++order) + ": " + entry.reason + ".";
    result.tasks.push_back({entry.task->id, order, suggested, explanation});
  }
  result.overallStrategy =
      "Ranked without an AI model by deadlines (overdue first, then the next days), urgency "
      "words and work already started; configure an AI provider in the settings for a ranking "
      "that reads the tasks' meaning.";
  return result;
}

}  // namespace quill::server::ai
