// SemanticService keeps each user's notes and tasks indexed as vectors and searches them by
// meaning: /api/embeddings/generate (POST {resourceType, resourceId}: queue one item and index
// it at once; GET: {pending}), /api/embeddings/stats, /api/embeddings/queue-all (every item
// without a vector of the current model), /api/embeddings/process (the next ten queued items)
// and /api/search/semantic. Only the caller's own notes and tasks are queued, indexed and
// found. Vectors are stored with their model id (embeddings table) and only vectors of the
// current model are compared; each user's vectors are kept in memory from their first search
// on, updated by this service's own writes (one server process per database; a hit whose item
// was deleted since is dropped when the hits are read). Called on worker threads.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ai/vector_index.h"
#include "auth/caller.h"
#include "db/storage.h"
#include "http/message.h"

namespace quill::server {

class SemanticService {
 public:
  SemanticService(Storage& storage, Keys keys);
  ~SemanticService();

  // Answers /api/embeddings/<endpoint> and /api/search/semantic; nothing for an unknown path.
  std::optional<Response> handle(const Request& request);

 private:
  struct Item;
  Response generate(const Caller& caller, const Request& request);
  Response pending(const Caller& caller);
  Response stats(const Caller& caller);
  Response queueAll(const Caller& caller);
  Response process(const Caller& caller);
  Response search(const Caller& caller, const Request& request);

  // Indexes up to `limit` of the caller's queued items (only `only` when given): {processed,
  // failed}.
  std::pair<int64_t, int64_t> processQueue(const std::string& userId, size_t limit,
                                           const std::string* only);
  // Runs `use` on the user's in-memory index, loading it first when absent.
  void withIndex(const std::string& userId, const std::function<void(ai::VectorIndex&)>& use);
  // Applies a stored change to the user's index when it is loaded.
  void touchIndex(const std::string& userId, const std::string& key,
                  const std::vector<float>* vector);

  Storage& storage_;
  Keys keys_;
  std::mutex indexesMutex_;
  std::unordered_map<std::string, std::unique_ptr<ai::VectorIndex>> indexes_;
};

}  // namespace quill::server
