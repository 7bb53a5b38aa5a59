// postgres_changes bindings: what a channel asked for at join (event, schema, table, filter),
// whether a committed row change matches it, whether the subscriber may read the row, and the
// change payload pushed to the client. Pure functions; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "realtime/change_feed.h"

namespace quill::server {

// `column=eq.value` (one value) or `column=in.(a,b)` (several).
struct ChangeFilter {
  std::string column;
  std::vector<std::string> values;
};

struct ChangeBinding {
  int64_t id = 0;                     // stable for equal entries; echoed in the join reply
  nlohmann::json echo;                // the entry as the client sent it, plus "id"
  std::string event;                  // "*", "INSERT", "UPDATE" or "DELETE"
  const TableDef* table = nullptr;    // nullptr: every table of the schema
  std::optional<ChangeFilter> filter;
};

// Reads one entry of the join's config.postgres_changes; fails with the join error's reason.
tl::expected<ChangeBinding, std::string> parseBinding(const nlohmann::json& entry);

// True when the change's table, type and row satisfy the binding.
bool bindingMatches(const ChangeBinding& binding, const RowChange& change);

// Whether user `userId` ("" = anonymous) may receive this row of `table`. This must follow the
// REST layer's access rules: today a user reads only rows whose owner column holds their id, and
// the anonymous role reads no rows at all.
bool canReceive(const TableDef& table, const Row& row, const std::string& userId);

// The `data` object of a postgres_changes push.
nlohmann::json changeData(const RowChange& change, int64_t commitMicros);

// "2026-01-02T10:11:12.345Z": UTC, millisecond precision.
std::string commitTimestamp(int64_t micros);

}  // namespace quill::server
