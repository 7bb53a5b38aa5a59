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

const shortDate = (d: Date) => d.toLocaleDateString("fr-FR", { day: "2-digit", month: "2-digit", year: "numeric" });
const longDate = (d: Date) =>
  d.toLocaleDateString("fr-FR", { weekday: "long", day: "numeric", month: "long", year: "numeric" });

// A template's text: a string is one block, an array the items of one list; blocks are
// separated by a blank line, as the editor writes its Markdown.
const doc = (...blocks: (string | string[])[]) => blocks.map((block) => (Array.isArray(block) ? block.join("\n") : block)).join("\n\n");
const field = (label: string, value = "") => "**" + label + " :**" + (value ? " " + value : "");
const repeat = (n: number, item: string) => Array.from({ length: n }, () => item);
const checks = (n: number) => repeat(n, "- [ ] ");
const bullets = (n: number) => repeat(n, "- ");
const items = (n: number) => Array.from({ length: n }, (_, i) => i + 1 + ". ");

const meeting = (d: Date) => doc(
  "# Réunion",
  "## Date et heure", ["- " + field("Date", shortDate(d)), "- " + field("Durée"), "- " + field("Lieu/Visio")],
  "## Participants", bullets(2),
  "## Ordre du jour", items(3),
  "## Notes", "### Point 1", "### Point 2",
  "## Décisions prises", bullets(2),
  "## Actions à suivre", checks(3),
  "## Prochaine réunion", field("Date"));

const idea = (n: number) => ["### Idée " + n, field("Description"), field("Pour"), bullets(1), field("Contre"), bullets(1)];
const brainstorming = () => doc(
  "# Brainstorming",
  "## Sujet", field("Objectif"),
  "## Contexte",
  "## Idées", ...idea(1), ...idea(2), ...idea(3),
  "## Synthèse", field("Meilleure(s) idée(s)"), bullets(1), field("Prochaines étapes"), items(3));

const dev = (d: Date) => doc(
  "# Notes de Développement",
  "## Contexte", field("Feature/Bug"), field("Ticket"), field("Date", shortDate(d)),
  "## Analyse technique", "### Problème", "### Solution proposée",
  "## Implémentation", "### Étapes", items(3),
  "### Code clés", "```\n// Exemple de code\n```",
  "### Fichiers modifiés", repeat(2, "- ` `"),
  "## Tests", "### Cas de test", checks(2),
  "### Commandes", "```bash\nnpm test\n```",
  "## Déploiement", "### Checklist",
  ["- [ ] Tests passent", "- [ ] Code review fait", "- [ ] Documentation mise à jour", "- [ ] Prêt pour merge"],
  "## Notes additionnelles");

const phase = (n: number) => ["### Phase " + n + " -", field("Échéance"), field("Objectifs"), checks(2)];
const project = (d: Date) => doc(
  "# Projet",
  "## Vue d'ensemble", field("Nom du projet"), field("Date de début", shortDate(d)), field("Date de fin prévue"),
  field("Statut", "🔵 En cours"),
  "## Objectifs", "### Objectif principal", "### Objectifs secondaires", bullets(2),
  "## Parties prenantes", ["- " + field("Chef de projet"), "- " + field("Équipe"), "- " + field("Sponsors")],
  "## Jalons (Milestones)", ...phase(1), ...phase(2), ...phase(3),
  "## Ressources", "### Budget", "### Outils et technologies", bullets(2),
  "## Risques identifiés",
  "| Risque | Impact | Probabilité | Mitigation |\n| --- | --- | --- | --- |\n|  |  |  |  |",
  "## Suivi", field("Dernière mise à jour", shortDate(d)));

const task = (n: number) => ["### Tâche " + n, field("Status", "✅ Terminé / 🔄 En cours / ⏸️ En attente"), field("Notes")];
const dailyLog = (d: Date) => doc(
  "# Daily Log - " + longDate(d),
  "## Objectifs du jour", checks(3),
  "## Accomplissements", ...task(1), ...task(2),
  "## Défis rencontrés", "### Défi 1", field("Problème"), field("Solution"),
  "## Apprentissages", bullets(2),
  "## Notes diverses",
  "## Plan pour demain", items(3),
  "## Humeur du jour", "😊 Excellent | 🙂 Bien | 😐 Moyen | 😞 Difficile", field("Notes"));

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
