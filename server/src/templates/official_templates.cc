// The official project templates (see official_templates.h).
#include "templates/official_templates.h"

#include "db/schema.h"
#include "rest/values.h"
#include "util/time.h"

namespace quill::server {
namespace {
using json = nlohmann::json;

// The description defaults to empty, so most tasks pass only a title and a priority.
json task(const char* title, const char* priority, const char* description = "") {
  return {{"title", title}, {"priority", priority}, {"description", description}};
}

json note(const char* title, const char* content) {
  return {{"title", title}, {"content", content}};
}

json folder(const char* name) { return {{"name", name}}; }

}  // namespace

// The array is built once, on first call, as a function-local static, and callers share the same
// const reference. Each template has a fixed id, which the loader uses to tell whether it is
// already stored.
const json& officialTemplates() {
  static const json all = json::array({
      {{"id", "7f3c9a10-0c1e-4b8e-9d2a-0a1b2c3d4e01"},
       {"name", "Site Web Full Stack"},
       {"description",
        "Un site web complet : maquettes, interface, API, base de données et mise en ligne."},
       {"category", "web"},
       {"icon", "Globe"},
       {"color", "#3b82f6"},
       {"complexity_estimate", "complex"},
       {"duration_estimate", 60},
       {"tags", {"web", "frontend", "backend"}},
       {"structure",
        {{"folders",
          {folder("Design"), folder("Frontend"), folder("Backend"), folder("Déploiement")}},
         {"tasks",
          {task("Définir les pages et les parcours", "high"),
           task("Réaliser les maquettes", "high"),
           task("Mettre en place le projet frontend", "medium"),
           task("Concevoir le schéma de la base de données", "high"), task("Écrire l'API", "high"),
           task("Écrire les tests de bout en bout", "medium"),
           task("Configurer l'hébergement et le domaine", "medium")}},
         {"notes",
          {note("Cahier des charges",
                "# Cahier des charges\n\n## Objectifs\n\n## Public visé\n\n## Pages\n"),
           note("Choix techniques",
                "# Choix techniques\n\n- Frontend :\n- Backend :\n- Base de données :\n")}},
         {"checklist",
          {"Nom de domaine réservé", "Certificat HTTPS en place", "Sauvegardes automatiques",
           "Mentions légales publiées"}}}}},
      {{"id", "7f3c9a10-0c1e-4b8e-9d2a-0a1b2c3d4e02"},
       {"name", "Application Mobile"},
       {"description",
        "De l'idée à la publication sur les stores : écrans, développement, tests et lancement."},
       {"category", "mobile"},
       {"icon", "Smartphone"},
       {"color", "#8b5cf6"},
       {"complexity_estimate", "complex"},
       {"duration_estimate", 90},
       {"tags", {"mobile", "ios", "android"}},
       {"structure",
        {{"folders", {folder("Écrans"), folder("Développement"), folder("Publication")}},
         {"tasks",
          {task("Lister les fonctionnalités du premier lancement", "high"),
           task("Dessiner les écrans principaux", "high"),
           task("Développer l'authentification", "high"),
           task("Gérer le mode hors ligne", "medium"), task("Tester sur appareils réels", "medium"),
           task("Préparer les fiches des stores", "low")}},
         {"notes",
          {note("Fonctionnalités", "# Fonctionnalités\n\n## Indispensables\n\n## Plus tard\n")}},
         {"checklist",
          {"Icônes et captures d'écran prêtes", "Politique de confidentialité en ligne",
           "Version de test distribuée"}}}}},
      {{"id", "7f3c9a10-0c1e-4b8e-9d2a-0a1b2c3d4e03"},
       {"name", "Lancement Produit"},
       {"description",
        "Préparer et réussir le lancement d'un produit : message, canaux, calendrier et mesure."},
       {"category", "marketing"},
       {"icon", "Rocket"},
       {"color", "#f59e0b"},
       {"complexity_estimate", "medium"},
       {"duration_estimate", 30},
       {"tags", {"marketing", "lancement"}},
       {"structure",
        {{"folders", {folder("Message"), folder("Campagnes")}},
         {"tasks",
          {task("Définir la cible et le message clé", "high"),
           task("Rédiger la page de lancement", "high"),
           task("Planifier les publications", "medium"),
           task("Préparer le communiqué de presse", "medium"),
           task("Suivre les résultats de la première semaine", "low")}},
         {"notes",
          {note("Plan de lancement",
                "# Plan de lancement\n\n## Date\n\n## Canaux\n\n## Indicateurs\n")}},
         {"checklist",
          {"Page de lancement relue", "Liens de suivi en place", "Équipe prévenue"}}}}},
      {{"id", "7f3c9a10-0c1e-4b8e-9d2a-0a1b2c3d4e04"},
       {"name", "Étude de Recherche"},
       {"description", "Mener une étude : question, sources, entretiens, analyse et restitution."},
       {"category", "research"},
       {"icon", "BookOpen"},
       {"color", "#10b981"},
       {"complexity_estimate", "simple"},
       {"duration_estimate", 21},
       {"tags", {"recherche", "analyse"}},
       {"structure",
        {{"folders", {folder("Sources"), folder("Entretiens"), folder("Analyse")}},
         {"tasks",
          {task("Formuler la question de recherche", "high"),
           task("Rassembler les sources", "medium"), task("Mener les entretiens", "medium"),
           task("Analyser les résultats", "high"), task("Présenter les conclusions", "medium")}},
         {"notes",
          {note("Question et hypothèses", "# Question de recherche\n\n## Hypothèses\n"),
           note("Guide d'entretien", "# Guide d'entretien\n\n1. \n2. \n3. \n")}},
         {"checklist", {"Sources citées", "Consentement des personnes interrogées"}}}}},
  });
  return all;
}

// Inserts every template whose id is not yet in project_templates, all in one transaction, and
// returns how many it added. A first run on an empty table gives 4 and a second run gives 0.
int loadOfficialTemplates(Storage& storage) {
  const TableDef& table = *findTable("project_templates");
  auto tx = storage.begin();
  int inserted = 0;
  // One timestamp serves both created_at and updated_at of every row inserted in this run.
  const std::string now = formatTableTimestamp(nowMicros());
  for (const auto& official : officialTemplates()) {
    const std::string id = official["id"];
    const Predicate sameId = Predicate::leaf(Condition{"id", CompareOp::Eq, {SqlValue(id)}});
    // Any row with the same id skips the template, so stored rows, edited or not, are never
    // overwritten.
    if (!tx->select(table, RowQuery{sameId, {}, 1, 0}).empty()) continue;
    // structure and tags are stored as JSON text. The rows are owned by the official-templates
    // owner, marked predefined and not public, and rowWithDefaults fills any column not listed.
    tx->insert(table,
               rowWithDefaults(table,
                               {{"id", id},
                                {"user_id", std::string(kOfficialTemplatesOwner)},
                                {"name", official["name"].get<std::string>()},
                                {"description", official["description"].get<std::string>()},
                                {"category", official["category"].get<std::string>()},
                                {"icon", official["icon"].get<std::string>()},
                                {"color", official["color"].get<std::string>()},
                                {"structure", official["structure"].dump()},
                                {"tags", official["tags"].dump()},
                                {"complexity_estimate",
                                 official["complexity_estimate"].get<std::string>()},
                                {"duration_estimate", official["duration_estimate"].get<int64_t>()},
                                {"is_public", int64_t{0}},
                                {"is_predefined", int64_t{1}},
                                {"created_at", now},
                                {"updated_at", now}}));
    // Counts only the rows actually inserted, not the templates visited.
    ++inserted;
  }
  // The transaction commits once, after every template has been checked.
  tx->commit();
  return inserted;
}

}  // namespace quill::server
