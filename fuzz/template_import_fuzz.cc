// libFuzzer target for the template import checker (a JSON file the user picks): an input it
// accepts is never public and has a name; the template made of it, exported and imported
// again, gives the same export; applying it plans one record per structure entry.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "templates/template_rules.h"

namespace quill {
namespace {

using fuzz::require;

class FixedClock : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::system_clock::time_point(std::chrono::seconds(1'772'000'000));
  }
};

size_t entries(const json& record, const char* list) { return record["structure"][list].size(); }

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto input = importedTemplate(text);
  if (!input) {
    fuzz::require(input.error().code == ErrorCode::kInvalidArgs &&
                      input.error().message.starts_with(kInvalidTemplate),
                  "a refused file is an invalid template");
    return 0;
  }
  fuzz::require((*input)["is_public"] == false, "an imported template is private");
  fuzz::require((*input)["name"].is_string() && !(*input)["name"].get<std::string>().empty(),
                "an imported template has a name");

  static const FixedClock clock;
  const json record = newTemplateRecord(*input, "user", clock);
  const std::string exported = exportedTemplate(record);
  const auto again = importedTemplate(exported);
  fuzz::require(again.has_value(), "an exported template imports");
  fuzz::require(exportedTemplate(newTemplateRecord(*again, "user", clock)) == exported,
                "an exported template imports to the same template");

  const auto plan = planTemplate(record, "", "user", clock);
  fuzz::require(plan.folders.size() == entries(record, "folders") &&
                    plan.tasks.size() == entries(record, "tasks") &&
                    plan.notes.size() == entries(record, "notes"),
                "applying plans one record per entry");
  return 0;
}
