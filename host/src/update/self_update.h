// The desktop host's side of self-update: at start, a staged release is installed (or a new
// version that never confirmed its start is rolled back) and the program starts again; once
// the window is up the start is confirmed; a restart asked by the page ends the GTK loop and
// starts the (new) program again with the same arguments. Main thread, except requestRestart().
#pragma once

#include <filesystem>

namespace quill::host {

// The running program's file (/proc/self/exe as it was at start).
std::filesystem::path runningExecutable();

// Installs or rolls back a staged release; starts the program again when it changed (does not
// return then). Call first thing in the desktop edition.
void installStagedRelease(char** argv);

// The new version is up: the previous one and the markers go.
void confirmRunningRelease();

// Asks the GTK loop to end and the program to start again (any thread).
void requestRestart();
// After the GTK loop and the context have ended: starts the program again when asked.
void restartIfRequested(char** argv);

}  // namespace quill::host
