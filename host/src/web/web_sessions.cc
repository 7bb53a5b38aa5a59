// Browser sessions and their event fan-out. Streams are held weakly: a closed connection's
// stream simply disappears and is pruned at the next event.
#include "web/web_sessions.h"

#include <algorithm>

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "log/log.h"
#include "web/cookies.h"

namespace quill::host {

namespace asio = boost::asio;

// The lock covers only the queue; the timer cancel is posted to the timer's executor because push
// can run on the Workspace's loop thread, and shared_from_this keeps the stream alive until that
// handler runs.
void EventStream::push(std::string message) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
  }
  asio::post(timer_.get_executor(), [self = shared_from_this()] { self->timer_.cancel(); });
}

asio::awaitable<std::deque<std::string>> EventStream::next(
    std::chrono::steady_clock::duration idle) {
  {
    std::lock_guard lock(mutex_);
    // Messages already queued are returned at once, without waiting.
    if (!queue_.empty()) co_return std::exchange(queue_, {});
  }
  timer_.expires_after(idle);
  boost::system::error_code ignored;
  // Timeout and cancellation both just end the wait; the result is whatever has been queued, which
  // is empty after a timeout.
  co_await timer_.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  std::lock_guard lock(mutex_);
  co_return std::exchange(queue_, {});
}

WebSession::WebSession(std::unique_ptr<Workspace> workspace)
    : workspace_(std::move(workspace)), permissions_(workspace_->methodNames()) {
  workspace_->setEventSink([this](const std::string& event, const json& payload) {
    broadcast(event, payload);
  });
}

// The Workspace, whose event sink points at this session, is destroyed before any member of the
// session.
WebSession::~WebSession() { workspace_.reset(); }

void WebSession::addStream(const std::shared_ptr<EventStream>& stream) {
  std::lock_guard lock(mutex_);
  streams_.push_back(stream);
}

void WebSession::broadcast(const std::string& event, const json& payload) {
  json data = {{"event", event}, {"payload", payload}};
  std::string message =
      "data: " + data.dump(-1, ' ', false, json::error_handler_t::replace) + "\n\n";
  std::lock_guard lock(mutex_);
  // Streams whose connection has closed are pruned here, at the next event.
  std::erase_if(streams_, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : streams_) {
    if (auto stream = weak.lock()) stream->push(message);
  }
}

WebSessions::WebSessions(std::filesystem::path webDir, WebBackend backend, size_t maxWorkspaces)
    : webDir_(std::move(webDir)), backend_(std::move(backend)), maxWorkspaces_(maxWorkspaces) {}

std::optional<std::string> WebSessions::issue() {
  namespace fs = std::filesystem;
  std::lock_guard lock(mutex_);
  std::error_code ec;
  fs::create_directories(webDir_, ec);
  std::vector<std::pair<fs::file_time_type, fs::path>> unused;
  size_t count = 0;
  // Every folder counts toward the limit; only folders that are not open and are empty are
  // candidates, keyed by last write time so the sort puts the oldest first.
  for (const auto& entry : fs::directory_iterator(webDir_, ec)) {
    if (!entry.is_directory()) continue;
    ++count;
    const std::string id = entry.path().filename().string();
    if (!open_.contains(id) && fs::is_empty(entry.path(), ec)) {
      unused.emplace_back(fs::last_write_time(entry.path(), ec), entry.path());
    }
  }
  std::sort(unused.begin(), unused.end());
  for (const auto& [time, folder] : unused) {
    // Removes only as many as needed to get below the limit; fs::remove deletes only an empty
    // directory.
    if (count < maxWorkspaces_) break;
    if (fs::remove(folder, ec)) --count;
  }
  if (count >= maxWorkspaces_) return std::nullopt;
  std::string id = randomToken();
  // Unlike the steps above, this call takes no error_code, so a failure throws.
  fs::create_directories(webDir_ / id);
  return id;
}

bool WebSessions::isKnown(std::string_view id) const {
  // The token is checked first, so the directory test runs only on well-formed ids.
  return isValidToken(id) && std::filesystem::is_directory(webDir_ / std::string(id));
}

std::shared_ptr<WebSession> WebSessions::find(std::string_view id) {
  if (!isKnown(id)) return nullptr;
  std::lock_guard lock(mutex_);
  // std::less<> lets a string_view look up the map without building a string.
  if (auto it = open_.find(id); it != open_.end()) return it->second;
  const auto folder = webDir_ / std::string(id);
  WorkspaceConfig config{folder, backend_.url, backend_.anonKey, "web", backend_.git};
  auto session = std::make_shared<WebSession>(std::make_unique<Workspace>(config));
  // Opened sessions stay in open_ for the life of WebSessions; nothing here removes them.
  open_.emplace(std::string(id), session);
  logInfo("[Web] opened a browser workspace");
  return session;
}

}  // namespace quill::host
