// The semantic index and search endpoints (see semantic_service.h). Called on worker threads.
#include "ai/semantic_service.h"

#include <sodium.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "ai/lexical_embedder.h"
#include "ai/remote/embedding_provider.h"
#include "ai/service_caller.h"
#include "db/schema.h"
#include "rest/values.h"
#include "secrets/secret_columns.h"
#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

constexpr std::string_view kEmbeddingsPrefix = "/api/embeddings/";
constexpr std::string_view kSearchPath = "/api/search/semantic";
constexpr size_t kBatchSize = 10;         // items one /process call indexes
constexpr int64_t kMaxAttempts = 3;       // an item failing this often leaves the queue
constexpr size_t kMaxLoadedIndexes = 64;  // users whose vectors stay in memory
constexpr size_t kMaxQueryBytes = 2000;
constexpr size_t kMaxHitTextBytes = 500;

const std::string kRemoteModelId = std::string("openai/") + ai::kRemoteEmbeddingModel + "-384";

Predicate equals(const std::string& column, SqlValue value) {
  return Predicate::leaf(Condition{column, CompareOp::Eq, {std::move(value)}});
}
Predicate isNull(const std::string& column) {
  return Predicate::leaf(Condition{column, CompareOp::IsNull, {}});
}
Predicate notIn(const std::string& column, const std::string& table, const std::string& tableColumn,
                Predicate where) {
  Predicate p = Predicate::inSelect(column, table, tableColumn, std::move(where));
  p.negated = true;
  return p;
}

const TableDef& table(const char* name) { return *findTable(name); }

std::string textAt(const TableDef& def, const Row& row, std::string_view column) {
  const auto* text = std::get_if<std::string>(&row[def.columnIndex(column)]);
  return text ? *text : std::string();
}

bool isResourceType(const std::string& type) { return type == "note" || type == "task"; }
const char* tableOf(const std::string& type) { return type == "note" ? "notes" : "tasks"; }
std::string itemKey(const std::string& type, const std::string& id) { return type + ":" + id; }

// The caller's live (not deleted) notes or tasks.
Predicate liveItemsOf(const std::string& userId) {
  return Predicate::all({equals("user_id", userId), isNull("deleted_at")});
}

// Vectors of the model for the user's items of one type.
Predicate currentVectorsOf(const std::string& userId, const std::string& type,
                           const std::string& model) {
  return Predicate::all({equals("user_id", userId), equals("resource_type", type),
                         equals("model", model)});
}

std::string toBase64(const void* data, size_t size) {
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), static_cast<const unsigned char*>(data), size,
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

std::vector<float> vectorFromBase64(const std::string& text) {
  std::vector<float> vector(ai::kEmbeddingDimensions);
  size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(vector.data()),
                        vector.size() * sizeof(float), text.data(), text.size(), nullptr, &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length != vector.size() * sizeof(float)) {
    return {};
  }
  return vector;
}

// The names of the tags of an item: a task's own list, a note's linked tags.
std::vector<std::string> tagsOf(TableStore& tx, const std::string& type, const Row& row,
                                const std::string& id) {
  std::vector<std::string> names;
  if (type == "task") {
    json list = json::parse(textAt(table("tasks"), row, "tags"), nullptr, false);
    if (list.is_array()) {
      for (const auto& tag : list) {
        if (tag.is_string()) names.push_back(tag.get<std::string>());
      }
    }
    return names;
  }
  const TableDef& tags = table("tags");
  Predicate linked = Predicate::inSelect("id", "note_tags", "tag_id", equals("note_id", id));
  for (const auto& tag :
       tx.select(tags, RowQuery{Predicate::all({linked, isNull("deleted_at")}), {}, {}, 0})) {
    names.push_back(textAt(tags, tag, "name"));
  }
  return names;
}

// The text a note or task is indexed from: title, body and tag names.
std::string indexedText(TableStore& tx, const std::string& type, const Row& row,
                        const std::string& id) {
  const TableDef& def = table(tableOf(type));
  std::string text = textAt(def, row, "title") + "\n\n" +
                     textAt(def, row, type == "note" ? "content" : "description");
  for (const auto& tag : tagsOf(tx, type, row, id)) text += "\n" + tag;
  return text;
}

std::optional<Row> liveItem(TableStore& tx, const std::string& userId, const std::string& type,
                            const std::string& id) {
  auto rows =
      tx.select(table(tableOf(type)),
                RowQuery{Predicate::all({equals("id", id), liveItemsOf(userId)}), {}, 1, 0});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

void queueItem(TableStore& tx, const std::string& userId, const std::string& type,
               const std::string& id) {
  const TableDef& queue = table("embedding_queue");
  const std::string key = itemKey(type, id);
  if (tx.count(queue, equals("id", key)) > 0) return;
  tx.insert(queue, rowWithDefaults(queue, {{"id", key},
                                           {"user_id", userId},
                                           {"resource_type", type},
                                           {"resource_id", id},
                                           {"queued_at", formatTableTimestamp(nowMicros())}}));
}

// A text cut to at most `bytes` bytes at a character boundary.
std::string clipped(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "…";
}

int64_t wordsIn(const std::string& text) {
  int64_t count = 0;
  bool inWord = false;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t';
    if (!space && !inWord) ++count;
    inWord = !space;
  }
  return count;
}

}  // namespace

SemanticService::SemanticService(Storage& storage, Keys keys, ai::ProviderEndpoints endpoints,
                                 SecretBox secrets)
    : storage_(storage),
      keys_(std::move(keys)),
      endpoints_(std::move(endpoints)),
      secrets_(std::move(secrets)) {}

SemanticService::EmbeddingModel SemanticService::modelFor(const std::string& userId) {
  auto key = providerKey(storage_, secrets_, userId, "custom_api_key");
  if (key && !key->empty()) return {kRemoteModelId, *key};
  return {ai::kLexicalModelId, std::nullopt};
}

tl::expected<std::vector<std::vector<float>>, ai::ProviderFailure> SemanticService::embed(
    const EmbeddingModel& model, const std::vector<std::string>& texts) {
  if (model.openAiKey) return ai::embedTexts(endpoints_, *model.openAiKey, texts);
  std::vector<std::vector<float>> vectors;
  for (const auto& text : texts) vectors.push_back(ai::lexicalEmbedding(text));
  return vectors;
}

SemanticService::~SemanticService() = default;

std::optional<Response> SemanticService::handle(const Request& request) {
  const std::string_view path = request.path;
  const bool isSearch = path == kSearchPath;
  std::string_view endpoint;
  if (!isSearch) {
    if (path.substr(0, kEmbeddingsPrefix.size()) != kEmbeddingsPrefix) return std::nullopt;
    endpoint = path.substr(kEmbeddingsPrefix.size());
    if (endpoint != "generate" && endpoint != "stats" && endpoint != "queue-all" &&
        endpoint != "process")
      return std::nullopt;
  }
  auto caller = ai::signedInCaller(request, keys_);
  if (!caller) return caller.error();
  const bool get = request.method == "GET", post = request.method == "POST";
  if (isSearch && post) return search(*caller, request);
  if (endpoint == "generate" && post) return generate(*caller, request);
  if (endpoint == "generate" && get) return pending(*caller);
  if (endpoint == "stats" && get) return stats(*caller);
  if (endpoint == "queue-all" && post) return queueAll(*caller);
  if (endpoint == "process" && post) return process(*caller);
  return ai::serviceFailure(405, "Méthode non permise.");
}

Response SemanticService::generate(const Caller& caller, const Request& request) {
  json body = json::parse(request.body, nullptr, false);
  const std::string type = body.is_object() && body.value("resourceType", json()).is_string()
                               ? body["resourceType"].get<std::string>()
                               : "";
  const std::string id = body.is_object() && body.value("resourceId", json()).is_string()
                             ? body["resourceId"].get<std::string>()
                             : "";
  if (!isResourceType(type) || id.empty()) {
    return ai::serviceFailure(
        400, "Requête invalide : resourceType (\"note\" ou \"task\") et resourceId attendus.");
  }
  {
    auto tx = storage_.begin();
    if (!liveItem(*tx, caller.userId, type, id)) {
      return ai::serviceFailure(404, "Élément introuvable.");
    }
    queueItem(*tx, caller.userId, type, id);
    tx->commit();
  }
  const std::string key = itemKey(type, id);
  auto [processed, failed] = processQueue(caller.userId, 1, &key);
  return Response::json(200, {{"queued", true}, {"processed", processed}, {"failed", failed}});
}

Response SemanticService::pending(const Caller& caller) {
  auto tx = storage_.beginRead();
  return Response::json(
      200, {{"pending", tx->count(table("embedding_queue"), equals("user_id", caller.userId))}});
}

Response SemanticService::stats(const Caller& caller) {
  const std::string model = modelFor(caller.userId).id;
  auto tx = storage_.beginRead();
  json figures;
  for (const std::string type : {"note", "task"}) {
    const TableDef& items = table(tableOf(type));
    const int64_t total = tx->count(items, liveItemsOf(caller.userId));
    const int64_t indexed =
        tx->count(table("embeddings"),
                  Predicate::all({currentVectorsOf(caller.userId, type, model),
                                  Predicate::inSelect("resource_id", items.storageName, "id",
                                                      liveItemsOf(caller.userId))}));
    const std::string plural = type == "note" ? "Notes" : "Tasks";
    figures["total" + plural] = total;
    figures[(type == "note" ? "notes" : "tasks") + std::string("WithEmbeddings")] = indexed;
    figures[(type == "note" ? "notes" : "tasks") + std::string("WithoutEmbeddings")] =
        total - indexed;
  }
  figures["pendingQueue"] = tx->count(table("embedding_queue"), equals("user_id", caller.userId));
  figures["model"] = model;
  return Response::json(200, figures);
}

Response SemanticService::queueAll(const Caller& caller) {
  const std::string model = modelFor(caller.userId).id;
  return Response::json(200, {{"queued", queueMissing(caller.userId, model)}});
}

int64_t SemanticService::queueMissing(const std::string& userId, const std::string& model) {
  auto tx = storage_.begin();
  int64_t queued = 0;
  for (const std::string type : {"note", "task"}) {
    const TableDef& items = table(tableOf(type));
    Predicate missing = Predicate::all(
        {liveItemsOf(userId),
         notIn("id", "embeddings", "resource_id", currentVectorsOf(userId, type, model)),
         notIn("id", "embedding_queue", "resource_id",
               Predicate::all({equals("user_id", userId), equals("resource_type", type)}))});
    for (const auto& row : tx->select(items, RowQuery{std::move(missing), {}, {}, 0})) {
      queueItem(*tx, userId, type, textAt(items, row, "id"));
      ++queued;
    }
  }
  tx->commit();
  std::lock_guard lock(indexesMutex_);
  queuedForModel_[userId] = model;
  return queued;
}

Response SemanticService::process(const Caller& caller) {
  // The first run for a user in this process, or the first after their model changed (a key
  // added or removed), queues every item lacking a vector of the current model: vectors are
  // made again by the runs that follow.
  const std::string model = modelFor(caller.userId).id;
  bool queueFirst = false;
  {
    std::lock_guard lock(indexesMutex_);
    auto known = queuedForModel_.find(caller.userId);
    queueFirst = known == queuedForModel_.end() || known->second != model;
  }
  if (queueFirst) queueMissing(caller.userId, model);
  auto [processed, failed] = processQueue(caller.userId, kBatchSize, nullptr);
  return Response::json(200, {{"processed", processed}, {"failed", failed}});
}

std::pair<int64_t, int64_t> SemanticService::processQueue(const std::string& userId, size_t limit,
                                                          const std::string* only) {
  const TableDef& queue = table("embedding_queue");
  const TableDef& vectors = table("embeddings");
  const EmbeddingModel model = modelFor(userId);
  struct Pending {
    std::string key, type, id, text;
    int64_t attempts;
  };
  std::vector<Pending> pending;
  std::vector<std::string> gone;  // deleted since they were queued: their vectors go too
  {
    auto tx = storage_.beginRead();
    Predicate mine = equals("user_id", userId);
    if (only) mine = Predicate::all({std::move(mine), equals("id", *only)});
    const auto entries =
        tx->select(queue,
                   RowQuery{std::move(mine), {{"queued_at", false, false}}, int64_t(limit), 0});
    for (const auto& entry : entries) {
      Pending item{textAt(queue, entry, "id"), textAt(queue, entry, "resource_type"),
                   textAt(queue, entry, "resource_id"), "", 0};
      const auto* attempts = std::get_if<int64_t>(&entry[queue.columnIndex("attempts")]);
      item.attempts = attempts ? *attempts : 0;
      auto row = isResourceType(item.type) ? liveItem(*tx, userId, item.type, item.id)
                                           : std::nullopt;
      if (!row) {
        gone.push_back(item.key);
        continue;
      }
      item.text = indexedText(*tx, item.type, *row, item.id);
      pending.push_back(std::move(item));
    }
  }
  // The vectors are made outside any transaction: a remote provider may take seconds.
  std::vector<std::string> texts;
  for (const auto& item : pending) texts.push_back(item.text);
  tl::expected<std::vector<std::vector<float>>, ai::ProviderFailure> made =
      std::vector<std::vector<float>>{};
  if (!pending.empty()) made = embed(model, texts);

  int64_t processed = 0, failed = 0;
  auto tx = storage_.begin();
  for (const auto& key : gone) {
    tx->remove(queue, equals("id", key));
    tx->remove(vectors, equals("id", key));
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    const Pending& item = pending[i];
    if (!made) {
      ++failed;
      if (item.attempts + 1 >= kMaxAttempts) {
        tx->remove(queue, equals("id", item.key));
      } else {
        tx->update(queue, equals("id", item.key),
                   {{"attempts", item.attempts + 1}, {"last_error", made.error().message}});
      }
      continue;
    }
    const std::vector<float>& vector = (*made)[i];
    tx->remove(queue, equals("id", item.key));
    tx->remove(vectors, equals("id", item.key));
    tx->insert(vectors,
               rowWithDefaults(
                   vectors, {{"id", item.key},
                             {"user_id", userId},
                             {"resource_type", item.type},
                             {"resource_id", item.id},
                             {"model", model.id},
                             {"vector", toBase64(vector.data(), vector.size() * sizeof(float))},
                             {"content_hash", sha256Hex(model.id + "\n" + item.text).substr(0, 32)},
                             {"updated_at", formatTableTimestamp(nowMicros())}}));
    ++processed;
  }
  tx->commit();
  for (const auto& key : gone) touchIndex(userId, model.id, key, nullptr);
  if (made) {
    for (size_t i = 0; i < pending.size(); ++i)
      touchIndex(userId, model.id, pending[i].key, &(*made)[i]);
  }
  return {processed, failed};
}

void SemanticService::withIndex(const std::string& userId, const std::string& model,
                                const std::function<void(ai::VectorIndex&)>& use) {
  std::lock_guard lock(indexesMutex_);
  auto found = indexes_.find(userId);
  if (found != indexes_.end() && found->second.model != model) {
    indexes_.erase(found);
    found = indexes_.end();
  }
  if (found == indexes_.end()) {
    if (indexes_.size() >= kMaxLoadedIndexes) indexes_.erase(indexes_.begin());
    auto index = std::make_unique<ai::VectorIndex>(ai::kEmbeddingDimensions);
    const TableDef& vectors = table("embeddings");
    auto tx = storage_.beginRead();
    Predicate current = Predicate::all({equals("user_id", userId), equals("model", model)});
    for (const auto& row : tx->select(vectors, RowQuery{std::move(current), {}, {}, 0})) {
      const std::vector<float> vector = vectorFromBase64(textAt(vectors, row, "vector"));
      if (!vector.empty()) index->put(textAt(vectors, row, "id"), vector);
    }
    found = indexes_.emplace(userId, LoadedIndex{model, std::move(index)}).first;
  }
  use(*found->second.index);
}

void SemanticService::touchIndex(const std::string& userId, const std::string& model,
                                 const std::string& key, const std::vector<float>* vector) {
  std::lock_guard lock(indexesMutex_);
  auto found = indexes_.find(userId);
  if (found == indexes_.end() || found->second.model != model) return;
  if (vector) {
    found->second.index->put(key, *vector);
  } else {
    found->second.index->remove(key);
  }
}

Response SemanticService::search(const Caller& caller, const Request& request) {
  json body = json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.value("query", json()).is_string()) {
    return ai::serviceFailure(400, "Requête invalide : le texte à rechercher est attendu.");
  }
  const std::string query = body["query"].get<std::string>();
  if (query.find_first_not_of(" \t\r\n") == std::string::npos) {
    return ai::serviceFailure(400, "Le texte à rechercher est vide.");
  }
  if (query.size() > kMaxQueryBytes) {
    return ai::serviceFailure(400, "Le texte à rechercher est trop long (2000 octets au plus).");
  }
  const json scopeValue = body.value("resourceType", json("both"));
  const std::string scope = scopeValue.is_string() ? scopeValue.get<std::string>() : "";
  if (scope != "both" && scope != "note" && scope != "task") {
    return ai::serviceFailure(400, "resourceType doit valoir \"both\", \"note\" ou \"task\".");
  }
  const json thresholdValue = body.value("matchThreshold", json(0.3));
  const json countValue = body.value("matchCount", json(20));
  if (!thresholdValue.is_number() || thresholdValue.get<double>() < 0 ||
      thresholdValue.get<double>() > 1 || !countValue.is_number_integer() ||
      countValue.get<int64_t>() < 1 || countValue.get<int64_t>() > 100) {
    return ai::serviceFailure(
        400, "matchThreshold (entre 0 et 1) ou matchCount (entre 1 et 100) invalide.");
  }
  const float threshold = thresholdValue.get<float>();
  const size_t count = size_t(countValue.get<int64_t>());

  const EmbeddingModel model = modelFor(caller.userId);
  auto queryVectors = embed(model, {query});
  if (!queryVectors) {
    return ai::serviceFailure(queryVectors.error().status, queryVectors.error().message);
  }
  const std::vector<float>& queryVector = queryVectors->front();
  json found = {{"notes", json::array()}, {"tasks", json::array()}};
  for (const std::string type : {"note", "task"}) {
    if (scope != "both" && scope != type) continue;
    std::vector<ai::VectorIndex::Match> matches;
    const std::string prefix = type + ":";
    // A few more than asked, as items deleted since they were indexed are dropped below.
    withIndex(caller.userId, model.id, [&](ai::VectorIndex& index) {
      matches = index.nearest(queryVector, count + 10, std::max(threshold, 1e-6f),
                              [&](std::string_view key) { return key.starts_with(prefix); });
    });
    if (matches.empty()) continue;
    std::vector<SqlValue> ids;
    for (const auto& match : matches) {
      ids.emplace_back(std::in_place_type<std::string>, match.key.substr(prefix.size()));
    }
    const TableDef& items = table(tableOf(type));
    auto tx = storage_.beginRead();
    std::unordered_map<std::string, Row> rows;
    for (auto& row :
         tx->select(items, RowQuery{Predicate::all({liveItemsOf(caller.userId),
                                                    Predicate::leaf(Condition{"id", CompareOp::In,
                                                                              std::move(ids)})}),
                                    {},
                                    {},
                                    0})) {
      std::string id = textAt(items, row, "id");
      rows.emplace(std::move(id), std::move(row));
    }
    json& hits = found[type == "note" ? "notes" : "tasks"];
    for (const auto& match : matches) {
      const std::string id = match.key.substr(prefix.size());
      auto row = rows.find(id);
      if (row == rows.end() || hits.size() >= count) continue;
      const char* bodyColumn = type == "note" ? "content" : "description";
      hits.push_back({{"id", id},
                      {"title", textAt(items, row->second, "title")},
                      {bodyColumn,
                       clipped(textAt(items, row->second, bodyColumn), kMaxHitTextBytes)},
                      {"tags", tagsOf(*tx, type, row->second, id)},
                      {"similarity", match.score}});
    }
  }
  found["totalResults"] = found["notes"].size() + found["tasks"].size();
  found["cached"] = false;
  found["tokensUsed"] = wordsIn(query);
  found["model"] = model.id;
  return Response::json(200, found);
}

}  // namespace quill::server
