// The note templates offered by the template picker, in display order: id (kept as the
// note's template_type), name, description, default title and default Markdown text. Dates
// are the day the template is used, in French.
export interface NoteTemplate {
  id: string;
  name: string;
  description: string;
  defaultTitle: (today: Date) => string;
  defaultContent: (today: Date) => string;
}

const shortDate = (d: Date) => d.toLocaleDateString("fr-FR");
const longDate = (d: Date) =>
  d.toLocaleDateString("fr-FR", { weekday: "long", day: "numeric", month: "long", year: "numeric" });
const lines = (...rows: string[]) => rows.join("\n") + "\n";
const checks = (n: number) => Array.from({ length: n }, () => "- [ ] ");
const items = (n: number) => Array.from({ length: n }, (_, i) => i + 1 + ". ");

const meeting = (d: Date) => lines(
  "# Réunion", "", "## Date et heure", "- **Date :** " + shortDate(d), "- **Durée :** ", "- **Lieu/Visio :** ", "",
  "## Participants", "- ", "- ", "", "## Ordre du jour", ...items(3), "",
  "## Notes", "### Point 1", "", "### Point 2", "", "## Décisions prises", "- ", "- ", "",
  "## Actions à suivre", ...checks(3), "", "## Prochaine réunion", "**Date :** ");

const idea = (n: number) => ["### Idée " + n, "**Description :** ", "**Pour :**", "- ", "**Contre :**", "- ", ""];
const brainstorming = () => lines(
  "# Brainstorming", "", "## Sujet", "**Objectif :** ", "", "## Contexte", "", "## Idées", ...idea(1), ...idea(2), ...idea(3),
  "## Synthèse", "**Meilleure(s) idée(s) :**", "- ", "**Prochaines étapes :**", ...items(3));

const dev = (d: Date) => lines(
  "# Notes de Développement", "", "## Contexte", "**Feature/Bug :** ", "**Ticket :** ", "**Date :** " + shortDate(d), "",
  "## Analyse technique", "### Problème", "", "### Solution proposée", "", "## Implémentation", "### Étapes", ...items(3), "",
  "### Code clés", "```", "// Exemple de code", "```", "", "### Fichiers modifiés", "- ``", "- ``", "",
  "## Tests", "### Cas de test", ...checks(2), "", "### Commandes", "```bash", "npm test", "```", "",
  "## Déploiement", "### Checklist", "- [ ] Tests passent", "- [ ] Code review fait", "- [ ] Documentation mise à jour",
  "- [ ] Prêt pour merge", "", "## Notes additionnelles");

const phase = (n: number) => ["### Phase " + n + " -", "**Échéance :** ", "**Objectifs :** ", ...checks(2), ""];
const project = (d: Date) => lines(
  "# Projet", "", "## Vue d'ensemble", "**Nom du projet :** ", "**Date de début :** " + shortDate(d), "**Date de fin prévue :** ",
  "**Statut :** 🔵 En cours", "", "## Objectifs", "### Objectif principal", "", "### Objectifs secondaires", "- ", "- ", "",
  "## Parties prenantes", "- **Chef de projet :** ", "- **Équipe :** ", "- **Sponsors :** ", "",
  "## Jalons (Milestones)", ...phase(1), ...phase(2), ...phase(3), "## Ressources", "### Budget", "",
  "### Outils et technologies", "- ", "- ", "", "## Risques identifiés",
  "| Risque | Impact | Probabilité | Mitigation |", "| --- | --- | --- | --- |", "| | | | |", "",
  "## Suivi", "**Dernière mise à jour :** " + shortDate(d));

const task = (n: number) => ["### Tâche " + n, "**Status :** ✅ Terminé / 🔄 En cours / ⏸️ En attente", "**Notes :** ", ""];
const dailyLog = (d: Date) => lines(
  "# Daily Log - " + longDate(d), "", "## Objectifs du jour", ...checks(3), "", "## Accomplissements", ...task(1), ...task(2),
  "## Défis rencontrés", "### Défi 1", "**Problème :** ", "**Solution :** ", "", "## Apprentissages", "- ", "- ", "",
  "## Notes diverses", "", "## Plan pour demain", ...items(3), "", "## Humeur du jour",
  "😊 Excellent | 🙂 Bien | 😐 Moyen | 😞 Difficile", "**Notes :** ");

export const noteTemplates: NoteTemplate[] = [
  { id: "blank", name: "Note vierge", description: "Commencez avec une note vide", defaultTitle: () => "", defaultContent: () => "" },
  { id: "meeting", name: "Réunion", description: "Organisez vos notes de réunion", defaultTitle: () => "Réunion - ", defaultContent: meeting },
  { id: "brainstorming", name: "Brainstorming", description: "Capturez et organisez vos idées",
    defaultTitle: () => "Brainstorming - ", defaultContent: brainstorming },
  { id: "dev", name: "Dev", description: "Documentez vos notes techniques", defaultTitle: () => "Dev - ", defaultContent: dev },
  { id: "project", name: "Projet", description: "Planifiez et suivez vos projets", defaultTitle: () => "Projet - ", defaultContent: project },
  { id: "daily-log", name: "Daily Log", description: "Journal quotidien de travail",
    defaultTitle: (d) => "Daily Log - " + shortDate(d), defaultContent: dailyLog },
];
