// Building PostgREST requests and reading their answers (see postgrest_query.h).
// Building is pure; execute() runs on the event loop through the BackendClient.
#include "backend/postgrest_query.h"

#include <algorithm>

#include "backend/backend_client.h"
#include "backend/url_encoding.h"

namespace quill {
namespace {

// Whitespace outside double quotes is dropped from a select list, as the JS client does.
std::string cleanColumns(const std::string& columns) {
  // Quote characters themselves are kept. For example, `id, "a b"` becomes `id,"a b"`.
  std::string out;
  bool quoted = false;
  for (char c : columns) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) continue;
    out += c;
  }
  return out;
}

// kNone maps to an empty text. select() only calls this when a count was asked for, so "count=" is
// never sent empty.
std::string countText(CountMode mode) {
  switch (mode) {
    case CountMode::kExact: return "exact";
    case CountMode::kPlanned: return "planned";
    case CountMode::kEstimated: return "estimated";
    case CountMode::kNone: break;
  }
  return "";
}

// An `in` list element, double-quoted and backslash-escaped when it holds a reserved character.
std::string listElement(const json& value) {
  // Numbers, null and booleans are never quoted, because their JSON text holds none of the
  // reserved characters. For example, the string a,b becomes "a,b" and a"b becomes "a\"b".
  std::string text = filterValueText(value);
  if (text.find_first_of(",()\"\\") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Collects the keys of every object row, each once, in first-seen order, and skips rows that are
// not objects. Rows {a:1} and {b:2} give "a","b", so a bulk insert names every column any row
// uses.
std::string quotedColumns(const json& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows) {
    if (!row.is_object()) continue;
    for (const auto& item : row.items()) {
      if (std::find(names.begin(), names.end(), item.key()) == names.end())
        names.push_back(item.key());
    }
  }
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "\"" : ",\"") + name + "\"";
  return out;
}

// "20-29/57" gives 57. A total of "*" makes stoll throw, and a missing slash gives nullopt as
// well.
std::optional<int64_t> totalFromContentRange(const std::string& contentRange) {
  auto slash = contentRange.find('/');
  if (slash == std::string::npos) return std::nullopt;
  try {
    return std::stoll(contentRange.substr(slash + 1));
  } catch (const std::exception&) {
    return std::nullopt;  // "*": the server did not count
  }
}

}  // namespace

std::string filterValueText(const json& value) {
  // Strings go out bare, so eq.a b is sent rather than eq."a b". Other values use their JSON text:
  // null, true, 1.
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

PostgrestQuery::PostgrestQuery(BackendClient* client, std::string table)
    : client_(client), table_(std::move(table)) {}

// Order matters: select() after insert/upsert/update/del adds return=representation. Called before
// them, the method is still GET and no representation is asked for.
PostgrestQuery& PostgrestQuery::select(std::string columns, SelectOptions options) {
  params_.emplace_back("select", cleanColumns(columns));
  if (method_ == "GET" || method_ == "HEAD") {
    if (options.head) method_ = "HEAD";
  } else {
    addPrefer("return=representation");
  }
  // countAsked_ later tells the response reader to take the total from Content-Range.
  if (options.count != CountMode::kNone) {
    addPrefer("count=" + countText(options.count));
    countAsked_ = true;
  }
  return *this;
}

PostgrestQuery& PostgrestQuery::insert(json rows) {
  method_ = "POST";
  // Only an array body gets a columns parameter. A single object row sends none.
  if (rows.is_array()) params_.emplace_back("columns", quotedColumns(rows));
  body_ = std::move(rows);
  return *this;
}

PostgrestQuery& PostgrestQuery::upsert(json rows, UpsertOptions options) {
  method_ = "POST";
  addPrefer(options.ignoreDuplicates ? "resolution=ignore-duplicates"
                                     : "resolution=merge-duplicates");
  // An empty onConflict sends no on_conflict parameter, leaving the conflict target to the server.
  if (!options.onConflict.empty()) params_.emplace_back("on_conflict", options.onConflict);
  if (rows.is_array()) params_.emplace_back("columns", quotedColumns(rows));
  body_ = std::move(rows);
  return *this;
}

PostgrestQuery& PostgrestQuery::update(json values) {
  method_ = "PATCH";
  body_ = std::move(values);
  return *this;
}

PostgrestQuery& PostgrestQuery::del() {
  method_ = "DELETE";
  return *this;
}

PostgrestQuery& PostgrestQuery::filter(const std::string& column, const std::string& op,
                                       const json& value) {
  // Parameters are appended, never replaced, so two filters on one column both go out, as
  // at=gte...&at=lte... .
  params_.emplace_back(column, op + "." + filterValueText(value));
  return *this;
}

PostgrestQuery& PostgrestQuery::eq(const std::string& c, const json& v) {
  return filter(c, "eq", v);
}
PostgrestQuery& PostgrestQuery::neq(const std::string& c, const json& v) {
  return filter(c, "neq", v);
}
PostgrestQuery& PostgrestQuery::gt(const std::string& c, const json& v) {
  return filter(c, "gt", v);
}
PostgrestQuery& PostgrestQuery::gte(const std::string& c, const json& v) {
  return filter(c, "gte", v);
}
PostgrestQuery& PostgrestQuery::lt(const std::string& c, const json& v) {
  return filter(c, "lt", v);
}
PostgrestQuery& PostgrestQuery::lte(const std::string& c, const json& v) {
  return filter(c, "lte", v);
}
PostgrestQuery& PostgrestQuery::like(const std::string& c, const std::string& p) {
  return filter(c, "like", p);
}
PostgrestQuery& PostgrestQuery::ilike(const std::string& c, const std::string& p) {
  return filter(c, "ilike", p);
}
PostgrestQuery& PostgrestQuery::is(const std::string& c, const json& v) {
  return filter(c, "is", v);
}

PostgrestQuery& PostgrestQuery::in(const std::string& column, const std::vector<json>& values) {
  std::string list;
  // An empty list gives "in.()". The values {1, "a,b"} give in.(1,"a,b").
  for (const auto& value : values) list += (list.empty() ? "" : ",") + listElement(value);
  params_.emplace_back(column, "in.(" + list + ")");
  return *this;
}

// Repeated order() calls extend a single order parameter. order("a").order("b", {true, true})
// gives a.asc,b.asc.nullsfirst. An unset nullsFirst writes no nulls suffix.
PostgrestQuery& PostgrestQuery::order(const std::string& column, OrderOptions options) {
  std::string term = column + (options.ascending ? ".asc" : ".desc");
  if (options.nullsFirst) term += *options.nullsFirst ? ".nullsfirst" : ".nullslast";
  for (auto& [key, value] : params_) {
    if (key == "order") {
      value += "," + term;
      return *this;
    }
  }
  params_.emplace_back("order", term);
  return *this;
}

PostgrestQuery& PostgrestQuery::limit(int64_t count) {
  params_.emplace_back("limit", std::to_string(count));
  return *this;
}

PostgrestQuery& PostgrestQuery::range(int64_t from, int64_t to) {
  params_.emplace_back("offset", std::to_string(from));
  // The range is inclusive at both ends: 20..29 gives offset=20 and limit=10.
  params_.emplace_back("limit", std::to_string(to - from + 1));
  return *this;
}

PostgrestQuery& PostgrestQuery::single() {
  single_ = true;
  return *this;
}

// Duplicates are dropped and first-call order is kept. An upsert followed by select() yields
// "resolution=merge-duplicates, return=representation".
void PostgrestQuery::addPrefer(std::string value) {
  if (std::find(prefer_.begin(), prefer_.end(), value) == prefer_.end()) {
    prefer_.push_back(std::move(value));
  }
}

HttpRequest PostgrestQuery::buildRequest(const std::string& restRoot) const {
  HttpRequest request;
  request.method = method_;
  request.url = restRoot + "/" + table_;
  // encodeQuery encodes the pairs as URLSearchParams would. For example, "id,title" becomes
  // id%2Ctitle and a space becomes +.
  std::string query = encodeQuery(params_);
  if (!query.empty()) request.url += "?" + query;
  // Reads name the schema in Accept-Profile. Every other method, including DELETE, names it in
  // Content-Profile and declares a JSON body.
  if (method_ == "GET" || method_ == "HEAD") {
    request.headers.emplace_back("Accept-Profile", "public");
  } else {
    request.headers.emplace_back("Content-Profile", "public");
    request.headers.emplace_back("Content-Type", "application/json");
  }
  // This header asks PostgREST for one object instead of an array. A result that is not exactly
  // one row then comes back as an error such as 406 PGRST116.
  if (single_) request.headers.emplace_back("Accept", "application/vnd.pgrst.object+json");
  if (!prefer_.empty()) {
    std::string joined;
    for (const auto& value : prefer_) joined += (joined.empty() ? "" : ", ") + value;
    request.headers.emplace_back("Prefer", joined);
  }
  // Only insert, upsert and update set a body, so reads and deletes send none.
  if (body_) request.body = body_->dump();
  return request;
}

boost::asio::awaitable<BackendResult> PostgrestQuery::execute() const {
  // client_ is dereferenced here, so a query built with a null client may only use buildRequest().
  return client_->executeRest(buildRequest(client_->restRoot()), countAsked_);
}

BackendResult readPostgrestResponse(const HttpResponse& response, bool countAsked) {
  BackendResult result;
  result.status = response.status;
  if (countAsked) result.count = totalFromContentRange(response.header("content-range"));
  // Parsing does not throw: a body that is not JSON yields a discarded value, which is checked
  // below.
  json body = json::parse(response.body, nullptr, false);
  if (response.status >= 200 && response.status < 300) {
    // A 2xx answer with an empty body, such as an insert without select(), gives null data and no
    // error.
    result.data = (response.body.empty() || body.is_discarded()) ? json() : body;
    return result;
  }
  // A 404 whose body is a JSON array is read as a success with no rows.
  if (response.status == 404 && body.is_array()) {
    result.data = json::array();
    result.status = 200;
    return result;
  }
  BackendError error;
  error.status = response.status;
  if (body.is_object()) {
    error.message = body.value("message", "");
    // Fields that are not strings, such as "hint":null, stay at their defaults.
    if (body.contains("code") && body["code"].is_string()) error.code = body["code"];
    if (body.contains("details") && body["details"].is_string()) error.details = body["details"];
    if (body.contains("hint") && body["hint"].is_string()) error.hint = body["hint"];
  } else {
    // A body that is not a JSON object, such as "Bad Gateway" from a proxy, becomes the whole
    // message.
    error.message = response.body;
  }
  result.error = std::move(error);
  return result;
}

BackendResult unreachableResult(const Error& error) {
  BackendResult result;
  // The result carries only the transport's message and status 0. Data and count stay at their
  // defaults.
  result.error = BackendError{error.message, "", "", "", 0};
  return result;
}

}  // namespace quill
