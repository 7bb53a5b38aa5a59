// The account's data as files for the user to keep: one JSON document holding every record the
// account owns on this machine, or its tasks and notes as two CSV files. Reads the local copy
// only, so changes not yet sent are in it and an export works offline. Event loop only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "env/clock.h"
#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class LocalDb;

struct ExportFile {
  std::string fileName;  // "quillmark-export-2026-03-14.json"
  std::string mimeType;
  std::string content;

  json toJson() const;  // {fileName, mimeType, content}
};

// Called after each step with the steps done and the steps in all.
using ExportProgress = std::function<void(int done, int total)>;

// format "json": quillmark-export-DATE.json, indented by two spaces, {user: {email,
// created_at}, exported_at, <table>: [records]} for every table of account records, soft-deleted
// records left out. format "csv": quillmark-tasks-DATE.csv and quillmark-notes-DATE.csv. DATE is
// today's local date. `user` is the signed-in user ({id, email, created_at}). Any other format
// fails with invalid_args.
Result<std::vector<ExportFile>> exportAccountData(LocalDb& db, const json& user,
                                                  const std::string& format, const Clock& clock,
                                                  const ExportProgress& progress);

// A CSV file: the header line of `columns`, then one line per row, joined by line feeds; no
// row gives an empty text (no header).
std::string csvText(const std::vector<json>& rows, const std::vector<std::string>& columns);
// One CSV value: null or absent empty, text as it is, anything else as JSON; enclosed in double
// quotes, each inner double quote doubled, when it holds a comma, a line feed or a double quote.
std::string csvField(const json& value);

}  // namespace quill
