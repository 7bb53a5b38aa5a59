// quill-marke's entry: parse the command line, set up the log, build the application context
// on its 8 MiB thread, then run the desktop window or, with `serve`, the web edition.
// Runs on the start thread, which becomes the GTK main loop or waits for stop signals.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "context/context.h"
#include "desktop/desktop_app.h"
#include "log/log.h"
#include "options/options.h"
#include "update/self_update.h"
#include "web/serve.h"

using namespace quill::host;

int main(int argc, char** argv) {
  auto options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::cerr << "quill-marke: " << options.error().message << "\n"
              << "Try 'quill-marke --help'.\n";
    return 2;
  }
  if (options->help) {
    std::cout << usageText();
    return 0;
  }
  if (options->version) {
    std::cout << versionText() << "\n";
    return 0;
  }
  if (options->edition == Edition::Web) blockStopSignals();
  installLog(std::make_shared<Log>(LogConfig{LogLevel::Info, true, defaultLogFile(), 40000}));
  logInfo("[Host] " + versionText() + " starting");
  if (options->edition == Edition::Desktop) installStagedRelease(argv);
  std::string packFromFile;
  if (!options->uiPack.empty()) {
    std::ifstream in(options->uiPack, std::ios::binary);
    if (!in) {
      std::cerr << "quill-marke: cannot read the UI pack " << options->uiPack << "\n";
      return 2;
    }
    packFromFile.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string_view pack = options->uiPack.empty() ? embeddedPack() : std::string_view(packFromFile);
  auto context = buildOnContextThread([&] { return buildContext(*options, pack); });
  if (options->edition == Edition::Web) return runWebEdition(*context);
  const int status = runDesktop(*context);
  context.reset();
  restartIfRequested(argv);
  return status;
}
