import { expect, it } from "vitest";
import { noteTemplates } from "./note-templates";

const day = new Date(2026, 2, 5, 10, 0, 0);
const template = (id: string) => noteTemplates.find((t) => t.id === id)!;

it("offers the templates in order with their names, the blank one empty", () => {
  expect(noteTemplates.map((t) => [t.id, t.name, t.defaultTitle(day)])).toEqual([
    ["blank", "Note vierge", ""], ["meeting", "Réunion", "Réunion - "], ["brainstorming", "Brainstorming", "Brainstorming - "],
    ["dev", "Dev", "Dev - "], ["project", "Projet", "Projet - "], ["daily-log", "Daily Log", "Daily Log - 05/03/2026"],
  ]);
  expect(template("blank").defaultContent(day)).toBe("");
});

// Key lines of each default text, in the order they must appear.
it.each([
  ["meeting", ["# Réunion", "## Date et heure", "- **Date :** 05/03/2026", "- **Durée :**", "- **Lieu/Visio :**", "## Participants",
    "- \n- ", "## Ordre du jour", "1. \n2. \n3. ", "## Notes", "### Point 1", "### Point 2", "## Décisions prises",
    "## Actions à suivre", "- [ ] \n- [ ] \n- [ ] ", "## Prochaine réunion", "**Date :**"]],
  ["brainstorming", ["# Brainstorming", "## Sujet", "**Objectif :**", "## Contexte", "## Idées", "### Idée 1", "**Description :**",
    "**Pour :**", "- ", "**Contre :**", "### Idée 2", "### Idée 3", "## Synthèse", "**Meilleure(s) idée(s) :**",
    "**Prochaines étapes :**", "1. \n2. \n3. "]],
  ["dev", ["# Notes de Développement", "## Contexte", "**Feature/Bug :**", "**Ticket :**", "**Date :** 05/03/2026",
    "## Analyse technique", "### Problème", "### Solution proposée", "## Implémentation", "### Étapes", "1. \n2. \n3. ",
    "### Code clés", "```\n// Exemple de code\n```", "### Fichiers modifiés", "- ` `\n- ` `", "## Tests", "### Cas de test",
    "- [ ] \n- [ ] ", "### Commandes", "```bash\nnpm test\n```", "## Déploiement", "### Checklist",
    "- [ ] Tests passent\n- [ ] Code review fait\n- [ ] Documentation mise à jour\n- [ ] Prêt pour merge", "## Notes additionnelles"]],
  ["project", ["# Projet", "## Vue d'ensemble", "**Nom du projet :**", "**Date de début :** 05/03/2026", "**Date de fin prévue :**",
    "**Statut :** 🔵 En cours", "## Objectifs", "### Objectif principal", "### Objectifs secondaires", "## Parties prenantes",
    "- **Chef de projet :**\n- **Équipe :**\n- **Sponsors :**", "## Jalons (Milestones)", "### Phase 1 -", "**Échéance :**",
    "**Objectifs :**", "- [ ] \n- [ ] ", "### Phase 2 -", "### Phase 3 -", "## Ressources", "### Budget",
    "### Outils et technologies", "## Risques identifiés", "| Risque | Impact | Probabilité | Mitigation |\n| --- | --- | --- | --- |\n|  |  |  |  |",
    "## Suivi", "**Dernière mise à jour :** 05/03/2026"]],
  ["daily-log", ["# Daily Log - jeudi 5 mars 2026", "## Objectifs du jour", "- [ ] \n- [ ] \n- [ ] ", "## Accomplissements",
    "### Tâche 1", "**Status :** ✅ Terminé / 🔄 En cours / ⏸️ En attente", "**Notes :**", "### Tâche 2", "## Défis rencontrés",
    "### Défi 1", "**Problème :**", "**Solution :**", "## Apprentissages", "- \n- ", "## Notes diverses", "## Plan pour demain",
    "1. \n2. \n3. ", "## Humeur du jour", "😊 Excellent | 🙂 Bien | 😐 Moyen | 😞 Difficile", "**Notes :**"]],
])("writes the %s template's lines in order", (id, lines) => {
  const text = template(id).defaultContent(day);
  let from = 0;
  for (const line of lines) {
    const at = text.indexOf(line, from);
    expect(at, line).toBeGreaterThanOrEqual(from);
    from = at + line.length;
  }
});
