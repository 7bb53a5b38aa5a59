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
  int64_t id = 0;                   // stable for equal entries; echoed in the join reply
  nlohmann::json echo;              // the entry as the client sent it, plus "id"
  std::string event;                // "*", "INSERT", "UPDATE" or "DELETE"
  const TableDef* table = nullptr;  // nullptr: every table of the schema
  std::optional<ChangeFilter> filter;
};

// Reads one entry of the join's config.postgres_changes; fails with the join error's reason.
tl::expected<ChangeBinding, std::string> parseBinding(const nlohmann::json& entry);

// True when the change's table, type and row satisfy the binding.
bool bindingMatches(const ChangeBinding& binding, const RowChange& change);

// How a committed change may reach user `userId` ("" = anonymous). Realtime follows the REST
// read rule, or is stricter:
//   Never      the anonymous role; a DELETE of a row someone else owns (the row is gone, so the
//              read rule cannot be asked about it: only its owner learns of the removal); rows
//              of tables only their owner reads, profiles included (a change carries the whole
//              row, while others may read only a profile's directory columns).
//   Always     the row's owner.
//   IfReadable another user, for tables whose rule lets others read rows (shared notes and
//              tasks, shares, comments, published templates): the hub asks storage whether the
//              row, as it is now, is among the rows a REST read by that user reaches.
enum class Receipt { Never, Always, IfReadable };
Receipt canReceive(const RowChange& change, const std::string& userId);

// The `data` object of a postgres_changes push.
nlohmann::json changeData(const RowChange& change, int64_t commitMicros);

// "2026-01-02T10:11:12.345Z": UTC, millisecond precision.
std::string commitTimestamp(int64_t micros);

}  // namespace quill::server
