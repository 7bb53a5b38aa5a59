// PostgrestQuery builds one PostgREST request the way the public JS client does:
// from("notes").select("*").eq("id", id).order("updated_at", {.ascending = false}).single(),
// insert / upsert(onConflict) / update / del with their Prefer headers, values URL-encoded as
// URLSearchParams would. execute() sends it through the BackendClient (event loop only).
#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/backend_result.h"
#include "env/http_transport.h"
#include "quill/json.h"

namespace quill {

class BackendClient;

enum class CountMode { kNone, kExact, kPlanned, kEstimated };

struct SelectOptions {
  CountMode count = CountMode::kNone;
  bool head = false;
};
struct OrderOptions {
  bool ascending = true;
  std::optional<bool> nullsFirst;
};
struct UpsertOptions {
  std::string onConflict;
  bool ignoreDuplicates = false;
};

class PostgrestQuery {
 public:
  PostgrestQuery(BackendClient* client, std::string table);

  PostgrestQuery& select(std::string columns = "*", SelectOptions options = {});
  PostgrestQuery& insert(json rows);
  PostgrestQuery& upsert(json rows, UpsertOptions options = {});
  PostgrestQuery& update(json values);
  PostgrestQuery& del();

  PostgrestQuery& eq(const std::string& column, const json& value);
  PostgrestQuery& neq(const std::string& column, const json& value);
  PostgrestQuery& gt(const std::string& column, const json& value);
  PostgrestQuery& gte(const std::string& column, const json& value);
  PostgrestQuery& lt(const std::string& column, const json& value);
  PostgrestQuery& lte(const std::string& column, const json& value);
  PostgrestQuery& like(const std::string& column, const std::string& pattern);
  PostgrestQuery& ilike(const std::string& column, const std::string& pattern);
  PostgrestQuery& is(const std::string& column, const json& value);  // null, true, false
  PostgrestQuery& in(const std::string& column, const std::vector<json>& values);
  PostgrestQuery& order(const std::string& column, OrderOptions options = {});
  PostgrestQuery& limit(int64_t count);
  PostgrestQuery& range(int64_t from, int64_t to);
  PostgrestQuery& single();

  // The request as it goes on the wire, relative to the REST root ("/rest/v1"), before the
  // client adds apikey, Authorization and X-Client-Info.
  HttpRequest buildRequest(const std::string& restRoot) const;
  // Sends the request; never throws for backend or transport failures (they come back in error).
  boost::asio::awaitable<BackendResult> execute() const;

 private:
  PostgrestQuery& filter(const std::string& column, const std::string& op, const json& value);
  void addPrefer(std::string value);

  BackendClient* client_;
  std::string table_;
  std::string method_ = "GET";
  std::vector<std::pair<std::string, std::string>> params_;
  std::vector<std::string> prefer_;
  std::optional<json> body_;
  bool single_ = false;
  bool countAsked_ = false;
};

// Reads a PostgREST answer as the JS client does: JSON body into data, error body into error,
// the total after "/" in Content-Range into count when one was asked for.
BackendResult readPostgrestResponse(const HttpResponse& response, bool countAsked);
// A failed transport as a call result (status 0).
BackendResult unreachableResult(const Error& error);
// How a filter value is written after "op.": text as is, null/true/false/numbers as JSON.
std::string filterValueText(const json& value);

}  // namespace quill
