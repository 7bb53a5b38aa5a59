// The offline provider's task help, honest about being made without a model: the kind of work a
// task is (from the stems of its title and description), sub-tasks from the task's own list
// items or else from the steps usual for that kind of work, four ready-made prompts
// (implementation, testing, documentation, optimisation) filled with the task, and a
// prioritisation by urgency words, due dates and status with the reason for each suggestion.
// Pure; any thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::server::ai {

// "development", "writing", "meeting", "research", "design", "marketing", "event" or "general".
std::string taskCategory(std::string_view title, std::string_view description);

struct SubtaskIdea {
  std::string title;
  std::string description;
};
std::vector<SubtaskIdea> subtasksFor(std::string_view title, std::string_view description);

struct PromptIdea {
  std::string title;
  std::string prompt;
  std::string category;  // "implementation", "testing", "documentation", "optimization"
};
std::vector<PromptIdea> promptsFor(std::string_view title, std::string_view description);

struct TaskToRank {
  std::string id, title, description, status, priority;
  std::optional<std::chrono::year_month_day> dueDate;
};
struct RankedTask {
  std::string id;
  int order = 0;                  // 1 = first
  std::string suggestedPriority;  // "low", "medium" or "high"
  std::string explanation;
};
struct Prioritisation {
  std::vector<RankedTask> tasks;
  std::string overallStrategy;
};
Prioritisation prioritiseTasks(const std::vector<TaskToRank>& tasks,
                               std::chrono::year_month_day today);

}  // namespace quill::server::ai
