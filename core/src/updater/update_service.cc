// Self-update: feeds, download with progress, signature, staging (see update_service.h).
#include "updater/update_service.h"

#include <curl/curl.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "updater/minisign.h"
#include "updater/version_order.h"

namespace quill::updater {
namespace fs = std::filesystem;
namespace {

// Transfers beyond 1 GiB are cut off.
constexpr curl_off_t kMaxDownloadBytes = 1024LL * 1024 * 1024;
// Progress events are sent at most every 100 ms, apart from the forced final one.
constexpr auto kProgressPeriod = std::chrono::milliseconds(100);

// Names used in the status payload; None and any unlisted value give "none".
const char* kindName(InstallKind kind) {
  switch (kind) {
    case InstallKind::Folder: return "folder";
    case InstallKind::Package: return "package";
    case InstallKind::None: break;
  }
  return "none";
}

// One streamed download into `file`, reporting progress events as the bytes arrive.
struct Download {
  // The file is opened truncated; the callback and the stop flag are held by reference, so they
  // must outlive this object, which only lives for one download() call.
  Download(const fs::path& file, const std::function<void(const json&)>& report,
           const std::atomic<bool>& stop)
      : out(file, std::ios::binary | std::ios::trunc), progress(report), stopping(stop) {}
  std::ofstream out;
  const std::function<void(const json&)>& progress;
  const std::atomic<bool>& stopping;
  CURL* curl = nullptr;
  // received counts delivered bytes, reported is received at the last Progress event, and total
  // stays -1 while the length is unknown.
  curl_off_t received = 0, reported = 0, total = -1;
  bool started = false, tooLarge = false;
  std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now(), lastReport;

  // Speed is the average since the start and percent is given only when the length is known,
  // capped at 100; e.g. 50 MiB of 200 MiB after 10 s gives 25% and 5242880 bytes per second.
  json figures(const char* event) const {
    json payload = {{"event", event}, {"transferred", received}};
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (seconds > 0) payload["bytesPerSecond"] = static_cast<int64_t>(double(received) / seconds);
    if (total > 0) {
      payload["total"] = total;
      payload["percent"] = std::min(100.0, 100.0 * double(received) / double(total));
    }
    return payload;
  }

  // Unless forced, events closer than kProgressPeriod are skipped; chunkLength is the byte count
  // since the previous event.
  void report(bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastReport < kProgressPeriod) return;
    json payload = figures("Progress");
    payload["chunkLength"] = received - reported;
    reported = received;
    lastReport = now;
    progress(payload);
  }

  // Returning anything other than `bytes` makes curl abort the transfer, which is how stopping,
  // the size cap and a write failure end it.
  static size_t write(char* data, size_t size, size_t count, void* self) {
    auto& download = *static_cast<Download*>(self);
    const size_t bytes = size * count;
    if (download.stopping) return 0;
    // The length is read at the first chunk, once the headers have arrived, and announced in the
    // Started event.
    if (!download.started) {
      download.started = true;
      curl_easy_getinfo(download.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &download.total);
      json payload = download.figures("Started");
      if (download.total > 0) payload["contentLength"] = download.total;
      download.progress(payload);
    }
    download.received += static_cast<curl_off_t>(bytes);
    // Checked before writing, so no more than kMaxDownloadBytes ever reach the file.
    if (download.received > kMaxDownloadBytes) {
      download.tooLarge = true;
      return 0;
    }
    download.out.write(data, static_cast<std::streamsize>(bytes));
    if (!download.out) return 0;
    download.report(false);
    return bytes;
  }

  // Called about once a second even while nothing arrives: ends the transfer when closing.
  static int stopWhenAsked(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero answer aborts the transfer.
    return static_cast<Download*>(self)->stopping ? 1 : 0;
  }
};

Error updateError(std::string message) { return Error{ErrorCode::kUpdate, std::move(message)}; }

Result<void> download(const std::string& url, const fs::path& file,
                      const std::function<void(const json&)>& progress,
                      const std::atomic<bool>& stopping) {
  Download state(file, progress, stopping);
  if (!state.out) return tl::unexpected(updateError("Impossible d'écrire " + file.string()));
  CURL* curl = curl_easy_init();
  if (!curl) return tl::unexpected(updateError("Le téléchargement n'a pas pu commencer."));
  state.curl = curl;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // The first request may use http or https, but redirects may only lead to https.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);  // a stalled transfer ends after 30 s
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
  // Keeps curl from using signals for its timeouts, which matters in a multi-threaded program.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Download::write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  // Needed for curl to call the transfer-info callback at all.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Download::stopWhenAsked);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  // Read before cleanup, since the handle is invalid afterwards.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  state.out.close();
  // Checked first because the cap ends the transfer through a write error, which would otherwise
  // be reported as a generic failure.
  if (state.tooLarge)
    return tl::unexpected(updateError("Le fichier de mise à jour est trop grand."));
  if (code != CURLE_OK) {
    std::string reason = curl_easy_strerror(code);
    if (code == CURLE_HTTP_RETURNED_ERROR) reason = "réponse HTTP " + std::to_string(status);
    if (code == CURLE_PARTIAL_FILE) reason = "fichier incomplet";
    return tl::unexpected(updateError("Échec du téléchargement de la mise à jour (" + reason +
                                      ")."));
  }
  // Even when curl reports success, a byte count that differs from the announced length means the
  // file is incomplete.
  if (state.total > 0 && state.received != state.total) {
    return tl::unexpected(
        updateError("Échec du téléchargement de la mise à jour (fichier incomplet)."));
  }
  // A forced last Progress event, then Finished.
  state.report(true);
  progress(state.figures("Finished"));
  return {};
}

}  // namespace

UpdateService::UpdateService(UpdaterConfig config, HttpTransport& transport)
    : config_(std::move(config)), transport_(transport) {}

// The install is inspected again on each call; updates are supported only for a writable folder
// install, and an empty reason or absent staged release shows as null.
json UpdateService::status() const {
  const InstallPlace place = inspectInstall(config_.executable, config_.dpkgInfo);
  auto staged = stagedVersion(config_.executable);
  return {{"supported", place.kind == InstallKind::Folder},
          {"currentVersion", config_.currentVersion},
          {"installKind", kindName(place.kind)},
          {"reason", place.reason.empty() ? json(nullptr) : json(place.reason)},
          {"staged", staged ? json(*staged) : json(nullptr)}};
}

// The payload announcing an available update; missing date and notes become null.
json UpdateService::describe(const Release& release) const {
  return {{"available", true},
          {"currentVersion", config_.currentVersion},
          {"version", release.version},
          {"date", release.pubDate ? json(*release.pubDate) : json(nullptr)},
          {"body", release.notes ? json(*release.notes) : json(nullptr)},
          {"rawJson", release.raw}};
}

// Feeds are tried in order and the first usable answer decides; an unreachable feed, a non-2xx
// status or a bad manifest moves on to the next, and if every feed fails the last failure is
// returned.
Result<std::optional<Release>> UpdateService::check() {
  if (config_.feeds.empty()) {
    return tl::unexpected(updateError(
        "Aucune adresse de mises à jour n'est configurée (--update-feed ou QUILL_UPDATE_FEEDS)."));
  }
  const auto running = parseVersion(config_.currentVersion);
  if (!running) return tl::unexpected(updateError("Version courante illisible."));
  const Target target{config_.currentVersion};
  std::string lastFailure;
  for (const std::string& pattern : config_.feeds) {
    HttpRequest request;
    request.url = feedAddress(pattern, target);
    request.headers = {{"Accept", "application/json"}};
    auto answer = transport_.send(request);
    if (!answer) {
      lastFailure = "Le flux des mises à jour est injoignable : " + answer.error().message;
      continue;
    }
    // 204 means no update: the remembered release is cleared.
    if (answer->status == 204) {
      std::lock_guard lock(mutex_);
      found_.reset();
      return std::optional<Release>();
    }
    if (answer->status < 200 || answer->status >= 300) {
      lastFailure = "Le flux des mises à jour a répondu " + std::to_string(answer->status) + ".";
      continue;
    }
    auto release = releaseFor(answer->body, target);
    if (!release) {
      lastFailure = release.error().message;
      continue;
    }
    std::lock_guard lock(mutex_);
    // releaseFor already accepted this version, so parsing succeeds; an equal or older version is
    // no update.
    if (compareVersions(*parseVersion(release->version), *running) <= 0) {
      found_.reset();
      return std::optional<Release>();
    }
    // Kept under mutex_ so downloadAndStage can only stage a release this check found.
    found_ = *release;
    return std::optional<Release>(std::move(*release));
  }
  return tl::unexpected(updateError(lastFailure));
}

// Only the version found by the last check can be staged; the install kind and the public key are
// checked before anything is downloaded.
Result<std::string> UpdateService::downloadAndStage(
    const std::string& version, const std::function<void(const json&)>& progress) {
  std::optional<Release> release;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock so a concurrent check cannot change the release during the download.
    release = found_;
  }
  if (!release || release->version != version) {
    return tl::unexpected(updateError("Aucune mise a jour disponible."));
  }
  const InstallPlace place = inspectInstall(config_.executable, config_.dpkgInfo);
  if (place.kind != InstallKind::Folder) return tl::unexpected(updateError(place.reason));
  auto key = parsePublicKey(config_.publicKey);
  if (!key) return tl::unexpected(key.error());

  const fs::path folder = stagingFolder(config_.executable);
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Downloaded into the staging folder so stageRelease only renames within that folder.
  const fs::path part = folder / "download.part";
  // Every failure below deletes the partial file; on success stageRelease has already moved it to
  // next.
  auto removePart = [&] { fs::remove(part, ec); };
  if (auto got = download(release->url, part, progress, stopping_); !got) {
    removePart();
    return tl::unexpected(got.error());
  }
  std::string bytes;
  {
    std::ifstream in(part, std::ios::binary);
    // The whole file, up to the 1 GiB cap, is read into memory for the signature check.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  if (auto verified = verifySignature(*key, release->signature, bytes); !verified) {
    removePart();
    return tl::unexpected(verified.error());
  }
  if (auto staged = stageRelease(config_.executable, part, release->version); !staged) {
    removePart();
    return tl::unexpected(staged.error());
  }
  return release->version;
}

}  // namespace quill::updater
