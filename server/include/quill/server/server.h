// quill-marke-server as a library: the backend (accounts, REST, later realtime and storage)
// on one loopback or public address. The executable, the desktop host's embedded backend and
// the tests all start it through this class.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quill::server {

struct ServerConfig {
  std::string host = "127.0.0.1";
  uint16_t port = 54321;          // 0 picks a free port
  std::filesystem::path dataDir;  // database file, generated secrets (0600), anon-key
  std::string database;           // PostgreSQL conninfo (postgres://... or key=value);
                                  // empty: SQLite file quill.db in dataDir
  bool autoConfirm = false;       // sign-up returns a session at once
  std::string jwtSecret;          // empty: generated once and kept in dataDir (0600)
  int threads = 2;                // request threads (at least 2), also SQLite read connections
  std::string siteUrl;            // where e-mail links land when redirect_to is not allowed
  std::string publicUrl;          // base of links in mails; empty: url()
  bool logRequests = false;       // one structured line per request on stderr (no secrets)
  std::vector<std::string> adminEmails;  // accounts allowed the maintenance procedures
  bool sqliteSharedAccess = false;       // let other programs open quill.db while the server runs
                                         // (file locks on every transaction: slower reads)
  bool trustProxy = false;               // take the client address from X-Forwarded-For (behind a
                                         // reverse proxy that sets it); else the connection's peer
  std::string smtpUrl;                   // "smtp://host:port" or "smtps://..."; empty: mails go to
                                         // dataDir/outbox only
  std::string smtpFrom;                  // sender of the mails ("Name <address>")
  std::string smtpUser;                  // empty: the relay is used without authentication
  std::string smtpPassword;              // never logged
  int64_t aiDailyLimit = 100;            // AI answers per user and UTC day (cached ones free)
  // Where the remote AI providers are reached (an OpenAI-compatible local model server too).
  std::string openAiBaseUrl = "https://api.openai.com/v1";
  std::string anthropicBaseUrl = "https://api.anthropic.com/v1";
  std::string geminiBaseUrl = "https://generativelanguage.googleapis.com/v1beta";
  int aiTimeoutSeconds = 60;  // the longest wait for one provider answer
};

class Server {
 public:
  explicit Server(ServerConfig config);
  ~Server();  // stops if running
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the database, binds, writes dataDir/anon-key, starts serving on background threads.
  // Throws std::runtime_error with a clear message on failure (port in use, unreadable data).
  void start();
  uint16_t port() const;        // the bound port (after start)
  std::string url() const;      // "http://HOST:PORT"
  std::string anonKey() const;  // HS256 JWT with role "anon"
  void stop();                  // graceful: finishes in-flight requests, closes the database
  void wait();                  // blocks until stop() is called from elsewhere

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quill::server
