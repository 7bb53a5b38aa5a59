// quill-marke-server: the command-line entry. Reads flags and QUILL_* environment variables,
// starts the Server, prints "listening on http://HOST:PORT" once bound, and stops gracefully on
// SIGINT or SIGTERM. Signals are taken synchronously on the main thread (sigwait).
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "quill/server/server.h"

namespace {

using quill::server::ServerConfig;

// Printed to stdout on --help and to stderr after every usage error.
constexpr const char* kUsage = R"(Usage: quill-marke-server [options]

Options (each also read from the environment variable shown; a flag wins):
  --listen HOST:PORT   address to serve on (QUILL_LISTEN, default 127.0.0.1:54321; port 0 picks
                       a free port)
  --data-dir DIR       database, generated secrets, anon-key and mail outbox
                       (QUILL_DATA_DIR, default ./quill-data)
  --auto-confirm       sign-up returns a session at once, no confirmation mail
                       (QUILL_AUTO_CONFIRM=1)
  --site-url URL       where confirmation links land when redirect_to is not allowed
                       (QUILL_SITE_URL)
  --public-url URL     base of the links written in mails (QUILL_PUBLIC_URL, default the
                       listening address)
  --threads N          request threads, at least 2 (QUILL_THREADS, default 2)
  --database CONNINFO  keep the data in PostgreSQL instead of DATA_DIR/quill.db
                       (QUILL_DATABASE; postgres://user@host:port/db or "host=... dbname=...").
                       A password is refused on the command line, where other users could read
                       it: give it in QUILL_DATABASE, PGPASSWORD or ~/.pgpass
  --admin-emails LIST  comma-separated accounts allowed the maintenance procedures
                       (QUILL_ADMIN_EMAILS)
  --sqlite-shared-access  let other programs (the sqlite3 shell, a backup tool) open
                       DATA_DIR/quill.db while the server runs; by default the server holds it
                       alone, which makes every read cheaper (QUILL_SQLITE_SHARED_ACCESS=1)
  --trust-proxy        behind a reverse proxy: the client address is the last one the proxy
                       added to X-Forwarded-For (QUILL_TRUST_PROXY=1)
  --smtp-url URL       send mails through this relay, smtp://HOST:PORT (STARTTLS, required
                       when a user is given) or smtps://HOST:PORT (QUILL_SMTP_URL); without it,
                       and whenever the relay fails, mails are written to DATA_DIR/outbox
  --smtp-from ADDRESS  sender of the mails, "Name <address>" (QUILL_SMTP_FROM; needed with
                       --smtp-url)
  --smtp-user NAME     user for the relay's login (QUILL_SMTP_USER); the password comes from
                       QUILL_SMTP_PASSWORD
  --ai-daily-limit N   AI answers a user may have per UTC day, answers from the cache not
                       counted (QUILL_AI_DAILY_LIMIT, default 100)
  --openai-base-url URL
                       OpenAI-compatible API the users' OpenAI keys are sent to; a local model
                       server speaking that API too (QUILL_OPENAI_BASE_URL, default
                       https://api.openai.com/v1)
  --anthropic-base-url URL
                       Anthropic API (QUILL_ANTHROPIC_BASE_URL, default
                       https://api.anthropic.com/v1)
  --gemini-base-url URL
                       Google Gemini API (QUILL_GEMINI_BASE_URL, default
                       https://generativelanguage.googleapis.com/v1beta)
  --help               this text

Environment only:
  QUILL_JWT_SECRET     secret that signs tokens (at least 32 characters); when unset, one is
                       generated once and kept in DATA_DIR/jwt-secret (mode 0600)
  QUILL_SMTP_PASSWORD  password of --smtp-user at the relay
  QUILL_SECRET_COLUMNS_KEY
                       secret (at least 32 characters) sealing the provider keys kept in
                       profiles; when unset, one is generated once and kept in
                       DATA_DIR/secret-columns-key (mode 0600). Losing it makes the stored
                       provider keys unreadable
)";

// True when a conninfo (URL or key=value list) carries a password.
bool conninfoHasPassword(const std::string& conninfo) {
  for (const char* scheme : {"postgres://", "postgresql://"}) {
    if (conninfo.rfind(scheme, 0) != 0) continue;
    const std::string rest = conninfo.substr(std::string_view(scheme).size());
    const size_t at = rest.find('@');
    const size_t slash = rest.find('/');
    // An '@' after the first '/' belongs to the path or query, not to the user part.
    const bool userInfo = at != std::string::npos && (slash == std::string::npos || at < slash);
    return (userInfo && rest.substr(0, at).find(':') != std::string::npos) ||
           rest.find("password=") != std::string::npos;
  }
  // In key=value form, "password" must start a word (start of text, space or tab) and be followed,
  // after optional blanks, by '='. So "host=h password = x" is caught, but "mypassword=x" and
  // "passwordfile=x" are not.
  size_t at = conninfo.find("password");
  for (; at != std::string::npos; at = conninfo.find("password", at + 1)) {
    const bool wordStart = at == 0 || conninfo[at - 1] == ' ' || conninfo[at - 1] == '\t';
    // 8 is the length of "password".
    const size_t next = conninfo.find_first_not_of(" \t", at + 8);
    if (wordStart && next != std::string::npos && conninfo[next] == '=') return true;
  }
  return false;
}

struct Listen {
  std::string host;
  uint16_t port;
};

std::optional<Listen> parseListen(const std::string& text) {
  // The last colon separates the port, so "[::1]:8080" splits correctly; the brackets are then
  // stripped, leaving host "::1".
  const size_t colon = text.rfind(':');
  // Text with no colon, or ending in a colon (an empty port), is refused.
  if (colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const std::string portText = text.substr(colon + 1);
  // Digits only and at most 5 of them are checked before stoi, so stoi can neither throw nor
  // overflow. "0" passes and asks for a free port; an empty host is refused.
  if (host.empty() || portText.find_first_not_of("0123456789") != std::string::npos ||
      portText.size() > 5 || std::stoi(portText) > 65535) {
    return std::nullopt;
  }
  return Listen{host, static_cast<uint16_t>(std::stoi(portText))};
}

bool truthy(const char* value) {
  const std::string v = value ? value : "";
  // Only these four lowercase spellings count; unset, "0", "TRUE" and "no" are all false.
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

std::string fromEnv(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  // A variable set to the empty string is treated the same as an unset one.
  return value && *value ? value : fallback;
}

// "a@x, b@y" -> {"a@x", "b@y"}; empty items are dropped.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  // The loop runs while start is not past the end, so the item after the last comma is also taken.
  // Only spaces are trimmed: "a@x, ,b@y" gives {"a@x", "b@y"}, and an empty text gives an empty
  // list.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    std::string item = text.substr(start, comma - start);
    item.erase(0, item.find_first_not_of(' '));
    // After an all-space item is erased to empty, find_last_not_of returns npos and npos + 1 is 0,
    // so this erase is harmless.
    item.erase(item.find_last_not_of(' ') + 1);
    if (!item.empty()) items.push_back(item);
    start = comma + 1;
  }
  return items;
}

[[noreturn]] void usageError(const std::string& message) {
  std::cerr << "quill-marke-server: " << message << "\n\n" << kUsage;
  // Exit status 2 marks a usage error, distinct from the 1 returned when the server cannot start.
  std::exit(2);
}

// The relay settings must name a reachable kind of relay, a sender, and a password only
// through the environment (never inside the URL, where `ps` shows it).
void checkSmtp(const ServerConfig& config) {
  if (config.smtpUrl.empty()) {
    // A user without a relay is refused; a password without a relay is ignored.
    if (!config.smtpUser.empty()) usageError("--smtp-user needs --smtp-url");
    return;
  }
  const bool plain = config.smtpUrl.rfind("smtp://", 0) == 0;
  if (!plain && config.smtpUrl.rfind("smtps://", 0) != 0) {
    usageError("--smtp-url expects smtp://HOST:PORT or smtps://HOST:PORT");
  }
  const std::string authority = config.smtpUrl.substr(plain ? 7 : 8);
  if (authority.substr(0, authority.find('/')).find('@') != std::string::npos) {
    usageError("--smtp-url must not carry credentials; use --smtp-user and QUILL_SMTP_PASSWORD");
  }
  if (config.smtpFrom.empty()) usageError("--smtp-url needs --smtp-from");
  if (!config.smtpUser.empty() && config.smtpPassword.empty()) {
    usageError("--smtp-user needs the password in QUILL_SMTP_PASSWORD");
  }
}

// The environment is read first and flags then override it. The numeric, URL and secret checks run
// after the loop, so values from either source go through the same checks.
ServerConfig parseConfig(int argc, char** argv) {
  ServerConfig config;
  std::string listen = fromEnv("QUILL_LISTEN", "127.0.0.1:54321");
  config.dataDir = fromEnv("QUILL_DATA_DIR", "quill-data");
  config.autoConfirm = truthy(std::getenv("QUILL_AUTO_CONFIRM"));
  config.jwtSecret = fromEnv("QUILL_JWT_SECRET", "");
  config.siteUrl = fromEnv("QUILL_SITE_URL", "");
  config.publicUrl = fromEnv("QUILL_PUBLIC_URL", "");
  std::string threads = fromEnv("QUILL_THREADS", "2");
  std::string aiDailyLimit = fromEnv("QUILL_AI_DAILY_LIMIT", "100");
  // The fallbacks are the defaults already held by ServerConfig, so an unset variable keeps them.
  config.openAiBaseUrl = fromEnv("QUILL_OPENAI_BASE_URL", config.openAiBaseUrl);
  config.anthropicBaseUrl = fromEnv("QUILL_ANTHROPIC_BASE_URL", config.anthropicBaseUrl);
  config.geminiBaseUrl = fromEnv("QUILL_GEMINI_BASE_URL", config.geminiBaseUrl);
  config.database = fromEnv("QUILL_DATABASE", "");
  std::string adminEmails = fromEnv("QUILL_ADMIN_EMAILS", "");
  config.trustProxy = truthy(std::getenv("QUILL_TRUST_PROXY"));
  config.sqliteSharedAccess = truthy(std::getenv("QUILL_SQLITE_SHARED_ACCESS"));
  config.smtpUrl = fromEnv("QUILL_SMTP_URL", "");
  config.smtpFrom = fromEnv("QUILL_SMTP_FROM", "");
  config.smtpUser = fromEnv("QUILL_SMTP_USER", "");
  // The relay password has no flag; it comes only from the environment.
  config.smtpPassword = fromEnv("QUILL_SMTP_PASSWORD", "");
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Consumes the next argument by advancing i; at the end of argv it exits with a usage error
    // instead.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usageError(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      // Exits at once, before any validation of values read so far.
      std::exit(0);
    } else if (arg == "--listen") {
      listen = value();
    } else if (arg == "--data-dir") {
      config.dataDir = value();
    } else if (arg == "--auto-confirm") {
      // Boolean flags can only turn a setting on; they cannot clear one set to true by the
      // environment.
      config.autoConfirm = true;
    } else if (arg == "--site-url") {
      config.siteUrl = value();
    } else if (arg == "--public-url") {
      config.publicUrl = value();
    } else if (arg == "--threads") {
      threads = value();
    } else if (arg == "--ai-daily-limit") {
      aiDailyLimit = value();
    } else if (arg == "--openai-base-url") {
      config.openAiBaseUrl = value();
    } else if (arg == "--anthropic-base-url") {
      config.anthropicBaseUrl = value();
    } else if (arg == "--gemini-base-url") {
      config.geminiBaseUrl = value();
    } else if (arg == "--database") {
      config.database = value();
      // This password check runs only on the flag's value; QUILL_DATABASE may carry a password.
      if (conninfoHasPassword(config.database)) {
        usageError("--database must not carry a password; use QUILL_DATABASE, PGPASSWORD or "
                   "~/.pgpass");
      }
    } else if (arg == "--admin-emails") {
      adminEmails = value();
    } else if (arg == "--trust-proxy") {
      config.trustProxy = true;
    } else if (arg == "--sqlite-shared-access") {
      config.sqliteSharedAccess = true;
    } else if (arg == "--smtp-url") {
      config.smtpUrl = value();
    } else if (arg == "--smtp-from") {
      config.smtpFrom = value();
    } else if (arg == "--smtp-user") {
      config.smtpUser = value();
    } else {
      usageError("unknown option " + arg);
    }
  }
  const auto parsed = parseListen(listen);
  if (!parsed) usageError("--listen expects HOST:PORT, got '" + listen + "'");
  config.host = parsed->host;
  config.port = parsed->port;
  // Limiting to 3 digits keeps stoi from overflowing. Values below 2 are raised to 2, so "0" and
  // "1" both give 2 threads.
  if (threads.empty() || threads.find_first_not_of("0123456789") != std::string::npos ||
      threads.size() > 3) {
    usageError("--threads expects a number, got '" + threads + "'");
  }
  config.threads = std::max(2, std::stoi(threads));
  // At most 9 digits keeps the value well inside long long; 0 is accepted.
  if (aiDailyLimit.empty() || aiDailyLimit.find_first_not_of("0123456789") != std::string::npos ||
      aiDailyLimit.size() > 9) {
    usageError("--ai-daily-limit expects a number, got '" + aiDailyLimit + "'");
  }
  config.aiDailyLimit = std::stoll(aiDailyLimit);
  for (std::string* base :
       {&config.openAiBaseUrl, &config.anthropicBaseUrl, &config.geminiBaseUrl}) {
    if (base->rfind("http://", 0) != 0 && base->rfind("https://", 0) != 0) {
      usageError("AI provider addresses must start with http:// or https://, got '" + *base + "'");
    }
    while (!base->empty() && base->back() == '/') base->pop_back();
  }
  // An empty secret passes here; per the usage text one is then generated and kept in the data
  // directory.
  if (!config.jwtSecret.empty() && config.jwtSecret.size() < 32) {
    usageError("QUILL_JWT_SECRET must be at least 32 characters");
  }
  config.adminEmails = splitList(adminEmails);
  // Runs once every SMTP value is known, whether it came from the environment or a flag.
  checkSmtp(config);
  config.logRequests = true;
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  ServerConfig config = parseConfig(argc, argv);
  // Block the stop signals before any thread starts, so only sigwait below receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Threads created later inherit this mask, which is why it must come before the Server is
  // constructed and started.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  quill::server::Server server(std::move(config));
  try {
    server.start();
  } catch (const std::exception& e) {
    std::cerr << "quill-marke-server: " << e.what() << '\n';
    // A startup failure exits with 1, distinct from the 2 used for usage errors.
    return 1;
  }
  // server.url() gives the bound port even when port 0 was asked for, and std::endl flushes so a
  // reader on a pipe sees the line at once.
  std::cout << "listening on " << server.url() << std::endl;
  int received = 0;
  // Blocks until SIGINT or SIGTERM arrives; received holds which one.
  sigwait(&signals, &received);
  std::cerr << R"({"level":"info","event":"stopping","signal":)" << received << "}" << std::endl;
  server.stop();
  return 0;
}
