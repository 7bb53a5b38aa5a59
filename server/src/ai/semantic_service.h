// SemanticService keeps each user's notes and tasks indexed as vectors and searches them by
// meaning: /api/embeddings/generate (POST {resourceType, resourceId}: queue one item and index
// it at once; GET: {pending}), /api/embeddings/stats, /api/embeddings/queue-all (every item
// without a vector of the current model), /api/embeddings/process (the next ten queued items;
// the first run after the user's model changed queues every item first, so vectors are made
// again)
// and /api/search/semantic. Only the caller's own notes and tasks are queued, indexed and
// found. A user holding an OpenAI key gets that provider's embeddings (384 dimensions), anyone
// else the built-in lexical ones; vectors are stored with their model id (embeddings table) and
// only vectors of the user's current model are counted and compared, so a change of model
// shows every item as not indexed until it is indexed again; each user's vectors are kept in memory
// from their first search on, updated by this service's own writes (one server process per
// database; a hit whose item was deleted since is dropped when the hits are read). Called on worker
// threads.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ai/remote/chat_providers.h"
#include "ai/vector_index.h"
#include "auth/caller.h"
#include "db/storage.h"
#include "http/message.h"
#include "secrets/secret_box.h"

namespace quill::server {

class SemanticService {
 public:
  SemanticService(Storage& storage, Keys keys, ai::ProviderEndpoints endpoints, SecretBox secrets);
  ~SemanticService();

  // Answers /api/embeddings/<endpoint> and /api/search/semantic; nothing for an unknown path.
  std::optional<Response> handle(const Request& request);

 private:
  // The model a user's vectors are made with: its id, and the OpenAI key when it is remote.
  struct EmbeddingModel {
    std::string id;
    std::optional<std::string> openAiKey;
  };
  EmbeddingModel modelFor(const std::string& userId);
  tl::expected<std::vector<std::vector<float>>, ai::ProviderFailure> embed(
      const EmbeddingModel& model, const std::vector<std::string>& texts);
  Response generate(const Caller& caller, const Request& request);
  Response pending(const Caller& caller);
  Response stats(const Caller& caller);
  Response queueAll(const Caller& caller);
  Response process(const Caller& caller);
  Response search(const Caller& caller, const Request& request);

  // Queues every live item of the user without a vector of `model`; how many were queued.
  int64_t queueMissing(const std::string& userId, const std::string& model);
  // Indexes up to `limit` of the caller's queued items (only `only` when given): {processed,
  // failed}.
  std::pair<int64_t, int64_t> processQueue(const std::string& userId, size_t limit,
                                           const std::string* only);
  // Runs `use` on the user's in-memory index of `model`'s vectors, loading it first when absent
  // (or made with another model).
  void withIndex(const std::string& userId, const std::string& model,
                 const std::function<void(ai::VectorIndex&)>& use);
  // Applies a stored change to the user's index when it is loaded.
  void touchIndex(const std::string& userId, const std::string& model, const std::string& key,
                  const std::vector<float>* vector);

  struct LoadedIndex {
    std::string model;
    std::unique_ptr<ai::VectorIndex> index;
  };

  Storage& storage_;
  Keys keys_;
  ai::ProviderEndpoints endpoints_;
  SecretBox secrets_;
  std::mutex indexesMutex_;
  std::unordered_map<std::string, LoadedIndex> indexes_;
  // Per user, the model whose missing items were last queued (guarded by indexesMutex_).
  std::unordered_map<std::string, std::string> queuedForModel_;
};

}  // namespace quill::server
