// The realtime read check (see readable_changes.h): one rolled-back read transaction per
// committed transaction, the REST read predicate per table and user.
#include "realtime/readable_changes.h"

#include <map>

#include "rest/visibility.h"

namespace quill::server {
namespace {

Caller signedIn(const std::string& userId) {
  Caller caller;
  caller.authenticated = true;
  caller.userId = userId;
  return caller;
}

const SqlValue& primaryKeyOf(const TableDef& table, const Row& row) {
  static const SqlValue none;
  const size_t index = table.columnIndex(table.primaryKey);
  return index < row.size() ? row[index] : none;
}

// The rows with these primary keys that a REST read by `userId` reaches, by primary key.
std::map<SqlValue, Row> readableRowsByKey(Transaction& tx, const TableDef& table,
                                          const std::string& userId, std::vector<SqlValue> keys) {
  RowQuery query;
  query.where =
      Predicate::all({Predicate::leaf(Condition{table.primaryKey, CompareOp::In, std::move(keys)}),
                      reachableRows(table, signedIn(userId), Access::Read)});
  std::map<SqlValue, Row> rows;
  for (auto& row : tx.select(table, query)) {
    SqlValue key = primaryKeyOf(table, row);
    rows.emplace(std::move(key), std::move(row));
  }
  return rows;
}

}  // namespace

ReadAnswers readableChanges(Storage& storage, const CommittedChanges& committed,
                            const std::vector<ReadQuestion>& questions) {
  std::map<std::pair<const TableDef*, std::string>, std::vector<size_t>> byTableAndUser;
  for (const auto& question : questions) {
    byTableAndUser[{committed.changes.at(question.change).table, question.userId}].push_back(
        question.change);
  }
  ReadAnswers yes;
  try {
    auto tx = storage.beginRead();  // never committed: rolled back when it goes out of scope
    for (const auto& [tableAndUser, changes] : byTableAndUser) {
      const auto& [table, userId] = tableAndUser;
      std::vector<SqlValue> keys;
      for (size_t index : changes)
        keys.push_back(primaryKeyOf(*table, committed.changes[index].row));
      const auto current = readableRowsByKey(*tx, *table, userId, std::move(keys));
      for (size_t index : changes) {
        const Row& committedRow = committed.changes[index].row;
        auto found = current.find(primaryKeyOf(*table, committedRow));
        if (found != current.end() && found->second == committedRow) yes.emplace(index, userId);
      }
    }
  } catch (const std::exception&) {
    return {};  // others get nothing rather than a row nobody checked
  }
  return yes;
}

}  // namespace quill::server
