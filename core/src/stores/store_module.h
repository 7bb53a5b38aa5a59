// StoreModule is what every store offers the core's wiring, so the workspace, the manual
// synchronisation and the test rig loop over one list instead of naming each store:
// its area name, a reload of its local list (after a sign-in or sign-out), a pull of the
// backend's rows into the local table, and the resolution of a conflict on one of its records.
// Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "quill/error.h"
#include "sync/conflicts.h"

namespace quill {

class StoreModule {
 public:
  virtual ~StoreModule() = default;
  // "notes", "folders", "tags": the prefix of the store's bridge methods and events.
  virtual std::string area() const = 0;
  // Shows the local records of whoever is signed in now; no network.
  virtual void reloadLocal() = 0;
  // Merges the backend's rows into the local table without replacing records that have
  // unsynced changes or a pending deletion (conflicts go to the sink); false when the backend
  // could not be read.
  virtual boost::asio::awaitable<bool> pullFromBackend() = 0;
  // True when `type` names this store's records in queue entries and conflicts ("note").
  virtual bool ownsType(const std::string& type) const = 0;
  // Applies the user's choice for a conflict on one of this store's records.
  virtual boost::asio::awaitable<Result<void>> resolveConflict(const Conflict& conflict,
                                                               bool keepLocal) = 0;
};

}  // namespace quill
