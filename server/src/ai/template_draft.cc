// Template drafts (see template_draft.h).
#include "ai/template_draft.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "ai/lexical_text.h"
#include "templates/official_templates.h"

namespace quill::server::ai {
namespace {

constexpr std::array<std::string_view, 3> kComplexities = {"simple", "medium", "complex"};
constexpr std::array<std::string_view, 3> kPriorities = {"low", "medium", "high"};
constexpr size_t kMaxFeatures = 8;

// Returns the string under `key`, or "" when the key is absent or holds a non-string, so callers
// treat a missing field, an empty one and a number under that key the same way.
std::string text(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// Strips spaces, tabs, line ends and the punctuation ",.;:" from both ends, so " Paiement en
// ligne." gives "Paiement en ligne". A value made only of these characters gives "", which is how
// callers detect blank input.
std::string trimmed(std::string value) {
  const auto first = value.find_first_not_of(" \t\r\n,.;:");
  if (first == std::string::npos) return "";
  return value.substr(first, value.find_last_not_of(" \t\r\n,.;:") - first + 1);
}

// An exact, case-sensitive match, so "Medium" is not known and gets replaced by the caller's
// default.
bool known(std::string_view value, const std::array<std::string_view, 3>& allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// The description's words, lower case and without accents, separated by spaces.
std::string foldedWords(std::string_view description) {
  // The leading space and the space after each folded word put a space before every word. A search
  // for " " + stem then matches only at a word start: " boutiqu" is found in " ma boutique ".
  std::string folded = " ";
  for (const auto& word : wordsOf(description)) folded += foldAccents(word) + " ";
  return folded;
}

// The category the description's words point to ("" when none): a word starting with a cue.
std::string recognisedCategory(const std::string& description) {
  // Categories are tried in this order and the first stem found wins, so "site mobile" gives
  // "mobile". Stems are passed through foldAccents too, so they compare with the folded words.
  static const std::vector<std::pair<const char*, std::vector<const char*>>> cues = {
      {"mobile", {"mobile", "android", "ios", "smartphon"}},
      {"web", {"site", "web", "commerc", "boutiqu", "front", "backend", "backoffic"}},
      {"marketing", {"marketing", "campagn", "lanc", "publicit", "newslet", "seo"}},
      {"research", {"recherch", "étud", "etud", "enquêt", "analys", "thès"}},
      {"content", {"contenu", "blog", "articl", "vidéo", "video", "podcast", "livr"}},
      {"event", {"événement", "evenement", "conférenc", "salon", "mariag", "séminair", "fêt"}},
      {"product", {"produit", "mvp", "fonctionnalit", "roadmap"}},
  };
  const std::string words = foldedWords(description);
  for (const auto& [category, stems] : cues) {
    for (const char* stem : stems) {
      // The stem only has to begin a word: " site" matches " site " and " sites ".
      if (words.find(" " + foldAccents(stem)) != std::string::npos) return category;
    }
  }
  return "";
}

// The features a description lists after "avec" / "with", split on commas and "et" / "and".
std::vector<std::string> listedFeatures(const std::string& description) {
  // The marker found earliest in the description wins. In "Une appli avec paiement, comprenant..."
  // the list starts after " avec ".
  size_t start = std::string::npos;
  for (const char* marker : {" avec ", " with ", " comprenant ", " incluant "}) {
    const size_t at = description.find(marker);
    if (at != std::string::npos && (start == std::string::npos || at < start)) {
      start = at + std::string_view(marker).size();
    }
  }
  if (start == std::string::npos) return {};
  std::string rest = description.substr(start);
  // Each joint becomes a comma so one split handles them all: "paiement, panier et compte" becomes
  // "paiement, panier,compte". The loop ends because the inserted comma contains no joint.
  for (const char* joint : {" et ", " and ", ";"}) {
    for (size_t at = rest.find(joint); at != std::string::npos; at = rest.find(joint)) {
      rest.replace(at, std::string_view(joint).size(), ",");
    }
  }
  std::vector<std::string> features;
  size_t from = 0;
  // The text is split on commas and periods. Pieces that are empty or longer than 80 characters
  // are dropped, and at most kMaxFeatures are kept. "paiement, panier,compte client." gives
  // "paiement", "panier" and "compte client"; the empty piece after the period is dropped.
  while (from <= rest.size() && features.size() < kMaxFeatures) {
    const size_t comma = rest.find_first_of(",.", from);
    std::string piece =
        trimmed(rest.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (!piece.empty() && piece.size() <= 80) features.push_back(piece);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return features;
}

// A short name from the description's first clause.
std::string nameOf(const std::string& description) {
  // Takes the first clause, up to the first period or line end, or the whole description when
  // there is neither.
  std::string first = description.substr(0, description.find_first_of(".\n"));
  // A leading phrase from this list is removed, matched case-sensitively, so "Je veux un blog"
  // becomes "un blog".
  for (const char* lead : {"Je veux ", "je veux ", "Nous voulons ", "Je souhaite ", "I want to "}) {
    if (first.rfind(lead, 0) == 0) first = first.substr(std::string_view(lead).size());
  }
  // Cuts at the first " avec ", then at the first " with ", then at the first comma, each applied
  // to what is left.
  for (const char* marker : {" avec ", " with ", ","}) {
    const size_t at = first.find(marker);
    if (at != std::string::npos) first = first.substr(0, at);
  }
  first = trimmed(first);
  // A name over 60 characters is cut at the last space at or before position 60. When there is no
  // space, rfind gives npos and the name stays whole.
  if (first.size() > 60) first = trimmed(first.substr(0, first.rfind(' ', 60)));
  // Only an ASCII lower-case first letter is raised, so a name starting with "é" keeps it as is.
  if (!first.empty() && first[0] >= 'a' && first[0] <= 'z') first[0] = char(first[0] - 'a' + 'A');
  return first.empty() ? "Nouveau projet" : first;
}

// Returns the first official template whose category matches. For "" or an unmatched category it
// returns a generic skeleton: three folders, three tasks, one note, two checklist items, no tags,
// "medium" and 30 days.
json skeletonFor(const std::string& category) {
  for (const auto& official : officialTemplates()) {
    if (official["category"] == category) return official;
  }
  return {{"structure",
           {{"folders",
             {{{"name", "Préparation"}}, {{"name", "Réalisation"}}, {{"name", "Bilan"}}}},
            {"tasks",
             {{{"title", "Définir les objectifs"}, {"priority", "high"}},
              {{"title", "Planifier les étapes"}, {"priority", "medium"}},
              {{"title", "Faire le bilan"}, {"priority", "low"}}}},
            {"notes", {{{"title", "Objectifs"}, {"content", "# Objectifs\n"}}}},
            {"checklist", {"Objectifs validés", "Bilan partagé"}}}},
          {"tags", json::array()},
          {"complexity_estimate", "medium"},
          {"duration_estimate", 30}};
}

// Keeps object entries whose `required` string is not blank, storing it trimmed. "description" and
// "content" are copied untrimmed when non-empty. Tasks get a known priority or "medium", and every
// other key is dropped. A non-array gives [].
json checkedEntries(const json& entries, const char* required, bool task) {
  json kept = json::array();
  if (!entries.is_array()) return kept;
  for (const auto& entry : entries) {
    if (!entry.is_object() || trimmed(text(entry, required)).empty()) continue;
    json one = {{required, trimmed(text(entry, required))}};
    for (const char* key : {"description", "content"}) {
      if (!text(entry, key).empty()) one[key] = text(entry, key);
    }
    if (task)
      one["priority"] = known(text(entry, "priority"), kPriorities) ? text(entry, "priority")
                                                                    : "medium";
    kept.push_back(std::move(one));
    // At most 50 entries are kept per list; later ones are ignored.
    if (kept.size() == 50) break;
  }
  return kept;
}

}  // namespace

// The category is copied unchecked. Complexity is kept only when it is one of kComplexities.
// Duration is kept only when it is an integer of at least 1, so 0, -3, 2.5 or "30" leave it unset.
std::optional<TemplateRequest> templateRequestOf(const json& request) {
  if (!request.is_object()) return std::nullopt;
  TemplateRequest checked;
  checked.description = trimmed(text(request, "projectDescription"));
  if (checked.description.empty()) return std::nullopt;
  checked.category = text(request, "category");
  const std::string complexity = text(request, "complexity");
  if (known(complexity, kComplexities)) checked.complexity = complexity;
  auto days = request.find("duration");
  if (days != request.end() && days->is_number_integer() && days->get<int64_t>() >= 1) {
    checked.duration = days->get<int64_t>();
  }
  return checked;
}

json offlineTemplateDraft(const TemplateRequest& request) {
  std::string category = request.category;
  // An unset or "custom" category is recognised from the words and may still come out as "", which
  // selects the generic skeleton and adds no tag.
  if (category.empty() || category == "custom") category = recognisedCategory(request.description);
  json skeleton = skeletonFor(category);
  json structure = skeleton["structure"];
  json features = json::array();
  // Each listed feature adds a medium-priority task after the skeleton's tasks: "paiement" gives
  // "Réaliser : paiement".
  for (const auto& feature : listedFeatures(request.description)) {
    structure["tasks"].push_back({{"title", "Réaliser : " + feature}, {"priority", "medium"}});
  }
  json tags = skeleton.value("tags", json::array());
  // The category is added to the skeleton's tags only when it is not already among them.
  if (!category.empty() && std::find(tags.begin(), tags.end(), category) == tags.end()) {
    tags.push_back(category);
  }
  // The request's complexity and duration override the skeleton's estimates when they were given.
  return {{"name", nameOf(request.description)},
          {"description", request.description},
          {"structure", std::move(structure)},
          {"tags", std::move(tags)},
          {"complexity_estimate", request.complexity.empty()
                                      ? skeleton["complexity_estimate"].get<std::string>()
                                      : request.complexity},
          {"duration_estimate",
           request.duration ? *request.duration : skeleton["duration_estimate"].get<int64_t>()}};
}

std::optional<json> checkedTemplateDraft(const json& answer, const TemplateRequest& request) {
  if (!answer.is_object()) return std::nullopt;
  const json given = answer.value("structure", json::object());
  json structure = {{"folders", checkedEntries(given.value("folders", json()), "name", false)},
                    {"tasks", checkedEntries(given.value("tasks", json()), "title", true)},
                    {"notes", checkedEntries(given.value("notes", json()), "title", false)},
                    {"checklist", json::array()}};
  // Checklist items are kept verbatim when they are non-blank strings; all other items are
  // dropped.
  if (given.value("checklist", json()).is_array()) {
    for (const auto& item : given["checklist"]) {
      if (item.is_string() && !trimmed(item.get<std::string>()).empty())
        structure["checklist"].push_back(item);
    }
  }
  const std::string name = trimmed(text(answer, "name"));
  const bool empty = structure["folders"].empty() && structure["tasks"].empty() &&
                     structure["notes"].empty();
  // Only a missing name together with no folder, task or note rejects the answer; a checklist or
  // tags alone do not save it.
  if (name.empty() && empty) return std::nullopt;
  json tags = json::array();
  if (answer.value("tags", json()).is_array()) {
    for (const auto& tag : answer["tags"]) {
      if (tag.is_string() && !trimmed(tag.get<std::string>()).empty()) tags.push_back(tag);
    }
  }
  const std::string complexity = text(answer, "complexity_estimate");
  // The name falls back to one drawn from the request's description. Complexity takes the answer's
  // value if known, otherwise the request's, otherwise "medium".
  json draft = {{"name", name.empty() ? nameOf(request.description) : name},
                {"description", text(answer, "description")},
                {"structure", std::move(structure)},
                {"tags", std::move(tags)},
                {"complexity_estimate", known(complexity, kComplexities) ? complexity
                                        : request.complexity.empty()     ? "medium"
                                                                         : request.complexity}};
  // The answer's duration is used when it is an integer of at least 1, otherwise the request's.
  // When neither is set, the draft has no "duration_estimate" key.
  auto days = answer.find("duration_estimate");
  if (days != answer.end() && days->is_number_integer() && days->get<int64_t>() >= 1) {
    draft["duration_estimate"] = *days;
  } else if (request.duration) {
    draft["duration_estimate"] = *request.duration;
  }
  return draft;
}

}  // namespace quill::server::ai
