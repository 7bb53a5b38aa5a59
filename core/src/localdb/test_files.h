// Test support for the local database tests: a temporary folder removed afterwards, and a
// one-value query on a raw SQLite connection. Header only; used by the *_test.cc files here.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace quill::localdb {

class TempDir {
 public:
  explicit TempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string pattern = (base / "quill-localdb-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The first column of the first row of `sql` as text (the error message on failure).
inline std::string queryText(sqlite3* raw, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(raw, sql.c_str(), -1, &statement, nullptr);
  const unsigned char* text = nullptr;
  if (statement && sqlite3_step(statement) == SQLITE_ROW) text = sqlite3_column_text(statement, 0);
  std::string result = text ? reinterpret_cast<const char*>(text) : sqlite3_errmsg(raw);
  sqlite3_finalize(statement);
  return result;
}

}  // namespace quill::localdb
