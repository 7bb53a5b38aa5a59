// Building the export files from the local database (see account_export.h). Event loop only.
#include "account/account_export.h"

#include <ctime>

#include "account/owned_records.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"

namespace quill {
namespace {

// Column order here is the CSV column order, and the header line prints these names as they are. A
// record that lacks one of these fields gets an empty cell.
const std::vector<std::string> kTaskColumns = {"id",       "title",      "description", "status",
                                               "priority", "created_at", "updated_at",  "due_date"};
const std::vector<std::string> kNoteColumns = {"id",         "title",
                                               "content",    "template_type",
                                               "created_at", "updated_at"};

// "YYYY-MM-DD" of the clock's time in the machine's time zone.
std::string localDate(const Clock& clock) {
  // localtime_r uses the machine's time zone, so near midnight this date can differ from the UTC
  // date. The 16-byte buffer holds the ten characters of a four-digit-year date plus the
  // terminator.
  std::time_t seconds = std::chrono::system_clock::to_time_t(clock.now());
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// An error from ownedRecords passes through unchanged; otherwise only the records that
// visibleRecords keeps are returned.
Result<std::vector<json>> visibleOwned(LocalDb& db, const std::string& table,
                                       const std::string& userId) {
  auto records = ownedRecords(db, table, userId);
  if (!records) return records;
  return visibleRecords(*records);
}

Result<std::vector<ExportFile>> jsonExport(LocalDb& db, const json& user, const Clock& clock,
                                           const std::string& date,
                                           const ExportProgress& progress) {
  const std::string userId = textOf(user, "id");
  // ordered_json keeps insertion order, so the file reads user, then exported_at, then each table
  // in ownedTables order.
  nlohmann::ordered_json document;
  document["user"] = {{"email", user.value("email", json())},
                      {"created_at", user.value("created_at", json())}};
  document["exported_at"] = clock.isoNow();
  const auto& tables = ownedTables();
  int done = 0;
  for (const auto& table : tables) {
    auto records = visibleOwned(db, table, userId);
    if (!records) return tl::unexpected(records.error());
    document[table] = json(std::move(*records));
    // Progress counts finished tables out of all tables. An error returns before any further call,
    // so on failure done never reaches total.
    progress(++done, static_cast<int>(tables.size()));
  }
  // The output is indented by two spaces. ensure_ascii false keeps non-ASCII text as UTF-8, and
  // invalid UTF-8 bytes are replaced instead of making dump throw.
  std::string content = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  return std::vector<ExportFile>{
      {"quillmark-export-" + date + ".json", "application/json", std::move(content)}};
}

Result<std::vector<ExportFile>> csvExport(LocalDb& db, const json& user, const std::string& date,
                                          const ExportProgress& progress) {
  const std::string userId = textOf(user, "id");
  // The columns member refers to the namespace-level lists, which outlive this loop. Tasks are
  // written before notes, and the progress total is fixed at two files.
  const struct {
    const char* table;
    const std::vector<std::string>& columns;
  } kinds[] = {{"tasks", kTaskColumns}, {"notes", kNoteColumns}};
  std::vector<ExportFile> files;
  for (const auto& kind : kinds) {
    auto records = visibleOwned(db, kind.table, userId);
    if (!records) return tl::unexpected(records.error());
    files.push_back({"quillmark-" + std::string(kind.table) + "-" + date + ".csv",
                     "text/csv;charset=utf-8;", csvText(*records, kind.columns)});
    progress(static_cast<int>(files.size()), 2);
  }
  return files;
}

}  // namespace

json ExportFile::toJson() const {
  return {{"fileName", fileName}, {"mimeType", mimeType}, {"content", content}};
}

std::string csvField(const json& value) {
  if (value.is_null()) return "";
  std::string text = value.is_string()
                         ? value.get<std::string>()
                         : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Only a comma, a line feed or a double quote triggers quoting. For example, say "hi", ok
  // becomes "say ""hi"", ok".
  if (text.find_first_of(",\n\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string csvText(const std::vector<json>& rows, const std::vector<std::string>& columns) {
  if (rows.empty()) return "";
  std::string text;
  for (size_t i = 0; i < columns.size(); ++i) text += (i ? "," : "") + csvField(columns[i]);
  for (const auto& row : rows) {
    text += '\n';
    for (size_t i = 0; i < columns.size(); ++i) {
      // value() with a null default turns an absent field into null, which csvField writes as an
      // empty cell.
      text += (i ? "," : "") + csvField(row.value(columns[i], json()));
    }
  }
  return text;
}

Result<std::vector<ExportFile>> exportAccountData(LocalDb& db, const json& user,
                                                  const std::string& format, const Clock& clock,
                                                  const ExportProgress& progress) {
  // The date is taken once, before the format is checked, so every file of one export carries the
  // same day.
  const std::string date = localDate(clock);
  if (format == "json") return jsonExport(db, user, clock, date, progress);
  if (format == "csv") return csvExport(db, user, date, progress);
  return fail(ErrorCode::kInvalidArgs, "Argument 'format' must be \"json\" or \"csv\"");
}

}  // namespace quill
