// SQL text for the PostgreSQL engine: predicates, ordering and column lists built from
// registry names (quoted) with $n placeholders, whose values are collected alongside. Used by
// postgres_storage.cc on the thread that owns the transaction.
#pragma once

#include <string>
#include <vector>

#include "db/storage.h"

namespace quill::server {

// Collects bound values and hands out their placeholders.
class PgParams {
 public:
  std::string add(SqlValue value) {
    values_.push_back(std::move(value));
    return "$" + std::to_string(values_.size());
  }
  const std::vector<SqlValue>& values() const { return values_; }

 private:
  std::vector<SqlValue> values_;
};

std::string pgColumnList(const TableDef& table);
std::string pgPredicate(const Predicate& predicate, PgParams& params);
std::string pgOrderClause(const std::vector<OrderTerm>& order);

}  // namespace quill::server
