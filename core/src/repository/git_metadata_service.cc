// GitMetadataService (see git_metadata_service.h). Event loop only; the request runs on the pool.
#include "repository/git_metadata_service.h"

#include <iostream>

#include "backend/blocking_call.h"
#include "quill/local_db.h"
#include "quill/records.h"
#include "records/timestamp.h"
#include "stores/record_helpers.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// The cache row of a metadata record and back.
json cacheRow(const json& metadata, const std::string& id, const std::string& now) {
  // A source time that is not a string, or that cannot be parsed, is stored as null. A readable
  // one is stored in canonical form.
  auto timestampOrNull = [](const json& value) -> json {
    if (!value.is_string()) return nullptr;
    auto canonical = normalizeTimestamp(value.get_ref<const std::string&>());
    return canonical ? json(*canonical) : json();
  };
  // The record's camelCase keys are mapped to column names. All three local times are set to now
  // on every write, so an overwritten row also gets a new created_at.
  return {{"id", id},
          {"url", metadata["url"]},
          {"platform", metadata["platform"]},
          {"resource_type", metadata["resourceType"]},
          {"title", metadata["title"]},
          {"status", metadata["status"]},
          {"state", metadata["state"]},
          {"labels", metadata["labels"]},
          {"author", metadata["author"]},
          {"assignees", metadata["assignees"]},
          {"created_at_source", timestampOrNull(metadata["createdAt"])},
          {"updated_at_source", timestampOrNull(metadata["updatedAt"])},
          {"metadata", metadata["metadata"]},
          {"fetched_at", now},
          {"created_at", now},
          {"updated_at", now}};
}

// Reverses cacheRow and repairs wrong types. Text becomes "", lists become [], author becomes
// empty fields and metadata becomes {}. A null source time therefore comes back as "".
json metadataOf(const json& row) {
  auto text = [&](const char* key) {
    return row.value(key, json()).is_string() ? row[key] : json("");
  };
  auto list = [&](const char* key) {
    return row.value(key, json()).is_array() ? row[key] : json::array();
  };
  json author = row.value("author", json());
  if (!author.is_object()) author = {{"username", ""}, {"avatar_url", ""}};
  json metadata = row.value("metadata", json());
  return {{"url", text("url")},
          {"platform", text("platform")},
          {"resourceType", text("resource_type")},
          {"title", text("title")},
          {"status", text("status")},
          {"state", text("state")},
          {"labels", list("labels")},
          {"author", author},
          {"assignees", list("assignees")},
          {"createdAt", text("created_at_source")},
          {"updatedAt", text("updated_at_source")},
          {"metadata", metadata.is_object() ? metadata : json::object()}};
}

}  // namespace

GitMetadataService::GitMetadataService(GitHosts hosts, LocalDb& db, HttpTransport& transport,
                                       asio::thread_pool& pool, const Clock& clock)
    : hosts_(std::move(hosts)), db_(db), transport_(transport), pool_(pool), clock_(clock) {}

std::optional<GitLink> GitMetadataService::parse(std::string_view address) const {
  return parseGitLink(address, hosts_);
}

// Only the first row with the rebuilt url counts. Its id is written to oldRowId even when the row
// is stale, so a later remember overwrites that row instead of adding another. oldRowId must not
// be null.
std::optional<json> GitMetadataService::freshCached(const std::string& url, std::string* oldRowId) {
  auto rows = db_.where(kCacheTable, "url", {url});
  if (!rows || rows->empty()) return std::nullopt;
  const json& row = rows->front();
  *oldRowId = idOf(row);
  auto since = std::chrono::duration_cast<std::chrono::microseconds>(
      (clock_.now() - kFreshFor).time_since_epoch());
  // Canonical timestamps order as text.
  auto fetched = normalizeTimestamp(textOf(row, "fetched_at"));
  // A fetched_at that cannot be parsed counts as stale. A row counts as fresh only when it was
  // fetched strictly after now - kFreshFor.
  if (!fetched || *fetched <= records::canonicalTimestamp(since.count())) return std::nullopt;
  return metadataOf(row);
}

// A failed cache write is only logged, and the caller still returns the fetched record.
void GitMetadataService::remember(const json& metadata, const std::string& oldRowId) {
  std::string id = oldRowId.empty() ? newUuid() : oldRowId;
  if (auto stored = db_.put(kCacheTable, cacheRow(metadata, id, clock_.isoNow())); !stored) {
    std::cerr << "[GitMetadata] cache write failed: " << stored.error().message << "\n";
  }
}

// An invalid address is an error. Any other outcome succeeds: a fresh cached record, a newly read
// record, or an empty optional when the request fails, returns a non-2xx status or sends an
// unreadable body. None of these three failures is cached.
asio::awaitable<Result<std::optional<json>>> GitMetadataService::fetchGitMetadata(
    std::string address) {
  auto link = parse(address);
  if (!link) co_return fail(ErrorCode::kInvalidArgs, "Invalid GitHub/GitLab URL");
  std::string oldRowId;
  if (auto cached = freshCached(link->url, &oldRowId)) co_return cached;
  HttpRequest request = gitMetadataRequest(*link, hosts_);
  HttpTransport& transport = transport_;
  // The lambda copies the request and holds only a reference to the transport, so the
  // std::function carries its own request while it runs on the pool.
  std::function<Result<HttpResponse>()> send = [&transport, request] {
    return transport.send(request);
  };
  Result<HttpResponse> response = co_await runBlocking(pool_, send);
  if (!response || response->status < 200 || response->status >= 300) {
    co_return std::optional<json>{};
  }
  auto metadata = gitMetadataFromBody(*link, response->body);
  if (metadata) remember(*metadata, oldRowId);
  co_return metadata;
}

}  // namespace quill
