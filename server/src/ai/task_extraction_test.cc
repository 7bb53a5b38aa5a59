// Offline task extraction from French and English notes: check items, TODO lines and lines that
// start with a verb, their urgency and the day they name; prose, questions and done items are
// left alone.
#include "ai/task_extraction.h"

#include <gtest/gtest.h>

namespace quill::server::ai {
namespace {

using namespace std::chrono;

constexpr year_month_day kToday{year(2026), month(3), day(11)};  // a Wednesday

TEST(TaskExtractionTest, ActionsAreFoundWithTheirUrgencyAndDay) {
  const std::string note = "# Réunion client\n"
                           "Le client a aimé la maquette.\n"
                           "- [ ] Envoyer le devis demain, urgent\n"
                           "- [x] Réserver la salle\n"
                           "- Appelez Marc vendredi\n"
                           "TODO: relire le contrat le 20 mars\n"
                           "Pourquoi ne pas changer de fournisseur ?\n"
                           "Call the bank on 2026-04-02\n"
                           "- Mettre à jour le site si possible\n"
                           "Hier soir il pleuvait.\n";
  auto tasks = extractTasks(note, kToday);
  ASSERT_EQ(tasks.size(), 5u);
  struct Expected {
    const char* title;
    const char* priority;
    std::optional<year_month_day> due;
  };
  const Expected expected[] = {
      {"Envoyer le devis demain, urgent", "high", year_month_day{year(2026), month(3), day(12)}},
      {"Appelez Marc vendredi", "medium", year_month_day{year(2026), month(3), day(13)}},
      {"relire le contrat le 20 mars", "medium", year_month_day{year(2026), month(3), day(20)}},
      {"Call the bank on 2026-04-02", "medium", year_month_day{year(2026), month(4), day(2)}},
      {"Mettre à jour le site si possible", "low", std::nullopt},
  };
  for (size_t i = 0; i < tasks.size(); ++i) {
    EXPECT_EQ(tasks[i].title, expected[i].title);
    EXPECT_EQ(tasks[i].priority, expected[i].priority) << tasks[i].title;
    EXPECT_EQ(tasks[i].dueDate, expected[i].due) << tasks[i].title;
  }
}

TEST(TaskExtractionTest, DaysAreReadRelativeToToday) {
  struct Case {
    const char* text;
    std::optional<year_month_day> day;
  };
  const Case cases[] = {
      {"aujourd'hui", kToday},
      {"mercredi", year_month_day{year(2026), month(3), day(18)}},  // a week on, not today
      {"le 12/03", year_month_day{year(2026), month(3), day(12)}},
      {"le 1 mars", year_month_day{year(2027), month(3), day(1)}},  // passed: next year
      {"le 31/02", std::nullopt},
      {"rien", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dayNamedIn(c.text, kToday), c.day) << c.text;
}

}  // namespace
}  // namespace quill::server::ai
