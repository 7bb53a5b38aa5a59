// The core test suite never reaches the desktop keyring of the machine it runs on: the session
// bus is switched off before any test starts, so sessions go to owner-only files of each test's
// data folder. The keyring has tests of its own in a private bus (tests/keyring/).
#include <cstdlib>

namespace {

[[maybe_unused]] const bool kNoDesktopKeyring =
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0;

}  // namespace
