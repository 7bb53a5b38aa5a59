// The desktop keyring: the Secret Service on the session D-Bus, reached through libsecret.
// Every call waits at most its deadline; a call that has not answered by then is left to end
// on its own thread and reported as a failure, so a stuck bus never freezes the event loop.
// Values are never logged. Callable from any thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "quill/error.h"

namespace quill::keyring {

// One item: the workspace's data folder and the secret's name within it.
struct ItemKey {
  std::string dataFolder;
  std::string name;
};

// True when a Secret Service owns or can be started under org.freedesktop.secrets on the
// session bus and no keyring call has failed yet. The answer is kept per bus address, so only
// the first call for an address talks to the bus.
bool usable(std::chrono::milliseconds deadline);

// The stored value; nullopt when there is none. Fails when the keyring does not answer in time
// or refuses (and the keyring is then no longer usable for this bus address).
Result<std::optional<std::string>> lookup(const ItemKey& key, std::chrono::milliseconds deadline);
// Creates or replaces the item in the default collection, labelled `label`. Fails as lookup.
Result<void> store(const ItemKey& key, const std::string& label, const std::string& value,
                   std::chrono::milliseconds deadline);
// Removes the item; succeeds when there was none. Fails as lookup.
Result<void> clear(const ItemKey& key, std::chrono::milliseconds deadline);

}  // namespace quill::keyring
