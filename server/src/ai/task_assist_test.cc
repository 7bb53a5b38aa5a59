// Offline task help: the kind of work read from the task's words, sub-tasks taken from its own
// list before the usual steps, four prompts of the four kinds, and a ranking by deadline,
// urgency and progress with its reasons.
#include "ai/task_assist.h"

#include <gtest/gtest.h>

namespace quill::server::ai {
namespace {

using namespace std::chrono;

TEST(TaskAssistTest, CategoriesSubtasksAndPrompts) {
  struct Case {
    const char* title;
    const char* description;
    const char* category;
  };
  const Case cases[] = {
      {"Corriger le bug de connexion", "L'API renvoie une erreur", "development"},
      {"Rédiger le rapport annuel", "", "writing"},
      {"Préparer la réunion d'équipe", "", "meeting"},
      {"Acheter du pain", "", "general"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(taskCategory(c.title, c.description), c.category) << c.title;

  // The "À faire :" line has no list marker and is skipped. The "- ", "2. " and "- [ ] " markers
  // are stripped from the three items.
  auto fromList =
      subtasksFor("Déménager",
                  "À faire :\n- Réserver le camion\n2. Faire les cartons\n- [ ] Résilier la box");
  ASSERT_EQ(fromList.size(), 3u);
  EXPECT_EQ(fromList[0].title, "Réserver le camion");
  EXPECT_EQ(fromList[2].title, "Résilier la box");

  // With an empty description there are no list items, so the writing steps are used; the first
  // one's "%s" holds the title.
  auto usual = subtasksFor("Rédiger le rapport annuel", "");
  ASSERT_GE(usual.size(), 3u);
  EXPECT_NE(usual[0].description.find("Rédiger le rapport annuel"), std::string::npos);

  auto prompts = promptsFor("Migrer la base", "Passer à PostgreSQL");
  ASSERT_EQ(prompts.size(), 4u);
  std::vector<std::string> kinds;
  for (const auto& prompt : prompts) {
    kinds.push_back(prompt.category);
    EXPECT_NE(prompt.prompt.find("Migrer la base"), std::string::npos);
    // The description reaches each prompt through the "Contexte : " line added when it is
    // non-empty.
    EXPECT_NE(prompt.prompt.find("PostgreSQL"), std::string::npos);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"implementation", "testing", "documentation",
                                             "optimization"}));
}

TEST(TaskAssistTest, TasksAreRankedByDeadlineUrgencyAndProgressWithTheirReasons) {
  year_month_day today{year(2026), month(3), day(11)};
  std::vector<TaskToRank> tasks = {
      {"someday", "Ranger le grenier", "", "todo", "medium", std::nullopt},
      {"late", "Payer la facture", "", "todo", "low", year_month_day{year(2026), month(3), day(8)}},
      {"urgent", "Répondre au client", "urgent", "todo", "medium", std::nullopt},
      {"started", "Lire le dossier", "", "in-progress", "low", std::nullopt},
  };
  // Expected scores: late is 6 (overdue) + 0 (low) = 6, high. urgent is 4 + 1 = 5, medium. started
  // is 2 + 0 = 2, low. someday is 0 + 1 = 1, low. That gives the order checked below.
  Prioritisation ranked = prioritiseTasks(tasks, today);
  ASSERT_EQ(ranked.tasks.size(), 4u);
  std::vector<std::string> order;
  for (const auto& task : ranked.tasks) order.push_back(task.id);
  EXPECT_EQ(order, (std::vector<std::string>{"late", "urgent", "started", "someday"}));
  EXPECT_EQ(ranked.tasks[0].order, 1);
  EXPECT_EQ(ranked.tasks[0].suggestedPriority, "high");
  EXPECT_NE(ranked.tasks[0].explanation.find("overdue by 3 day(s)"), std::string::npos);
  EXPECT_EQ(ranked.tasks[3].suggestedPriority, "low");
  for (const auto& task : ranked.tasks) {
    EXPECT_TRUE(task.suggestedPriority == "low" || task.suggestedPriority == "medium" ||
                task.suggestedPriority == "high");
  }
  EXPECT_FALSE(ranked.overallStrategy.empty());
}

}  // namespace
}  // namespace quill::server::ai
