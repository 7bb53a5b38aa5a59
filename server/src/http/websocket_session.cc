// WebSocketSession (see websocket_session.h).
#include "http/websocket_session.h"

#include <chrono>

namespace quill::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// A client heartbeats every 25 s; a socket silent for longer than this is gone.
constexpr auto kIdleTimeout = std::chrono::seconds(60);
// Opening and closing handshakes; also bounds how long shutdown waits for a silent client.
constexpr auto kHandshakeTimeout = std::chrono::seconds(5);

}  // namespace

// executor_ is the stream's executor; send, close and shutdown post to it, so their work runs
// alongside the socket's own handlers.
WebSocketSession::WebSocketSession(beast::tcp_stream stream,
                                   std::shared_ptr<WebSocketListener> listener,
                                   WebSocketLimits limits, Ended ended)
    : ws_(std::move(stream)),
      executor_(ws_.get_executor()),
      listener_(std::move(listener)),
      limits_(limits),
      ended_(std::move(ended)) {}

void WebSocketSession::start(beast::http::request<beast::http::string_body> upgrade) {
  // The tcp_stream deadline is cleared because the websocket timeouts below take over; a leftover
  // stream expiry would cut off a long-lived socket.
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = kHandshakeTimeout;
  timeouts.idle_timeout = kIdleTimeout;
  // With pings off, a socket that receives nothing for 60 s is closed by the idle timeout.
  timeouts.keep_alive_pings = false;
  ws_.set_option(timeouts);
  ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
    response.set(beast::http::field::server, "quill-marke-server");
  }));
  // A message larger than frameBytes fails the read, which ends the session through finish.
  ws_.read_message_max(limits_.frameBytes);
  // If the handshake fails, finish runs with opened_ still false, so the listener gets neither
  // onOpen nor onClose.
  ws_.async_accept(upgrade, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->finish();
    self->opened_ = true;
    self->listener_->onOpen(self);
    self->read();
  });
}

void WebSocketSession::read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
    if (ec) return self->finish();
    const bool binary = !self->ws_.got_text();
    // The message is copied out and the buffer emptied before the listener runs, so the next read
    // starts from an empty buffer.
    const std::string data = beast::buffers_to_string(self->buffer_.data());
    self->buffer_.consume(self->buffer_.size());
    if (self->listener_) self->listener_->onMessage(data, binary);
    if (!self->finished_) self->read();
  });
}

void WebSocketSession::send(std::string data, bool binary) {
  // Bytes are counted before posting, so the limit holds across threads: with queueBytes 8 MiB and
  // 7 MiB unsent, a 2 MiB frame makes 9 MiB and drops the socket.
  const size_t queued = queuedBytes_.fetch_add(data.size()) + data.size();
  if (queued > limits_.queueBytes) {
    // The exchange lets only the first overflowing send post the drop.
    if (!overflowed_.exchange(true))
      asio::post(executor_, [self = shared_from_this()] { self->drop(); });
    return;
  }
  asio::post(executor_,
             [self = shared_from_this(), frame = Frame{std::move(data), binary}]() mutable {
               self->queue(std::move(frame));
             });
}

void WebSocketSession::close(uint16_t code, std::string reason) {
  asio::post(executor_, [self = shared_from_this(), code, reason = std::move(reason)] {
    self->requestClose(websocket::close_reason(static_cast<websocket::close_code>(code), reason));
  });
}

void WebSocketSession::shutdown() {
  asio::post(executor_, [self = shared_from_this()] {
    self->requestClose(websocket::close_reason(websocket::close_code::going_away,
                                               "server shutting down"));
  });
}

void WebSocketSession::queue(Frame frame) {
  // Frames that arrive once a close is pending or started, or the session has ended, are discarded
  // and their bytes leave the count.
  if (finished_ || closing_ || pendingClose_) {
    queuedBytes_ -= frame.data.size();
    return;
  }
  outgoing_.push_back(std::move(frame));
  if (!writing_) writeNext();
}

// One write runs at a time: writing_ stays true until the queue empties, and only then does a
// deferred close start.
void WebSocketSession::writeNext() {
  if (finished_) return;
  if (outgoing_.empty()) {
    writing_ = false;
    if (pendingClose_) requestClose(*pendingClose_);
    return;
  }
  writing_ = true;
  ws_.binary(outgoing_.front().binary);
  ws_.async_write(asio::buffer(outgoing_.front().data),
                  [self = shared_from_this()](beast::error_code ec, size_t) {
                    // The frame's bytes leave the count whether or not the write succeeded.
                    self->queuedBytes_ -= self->outgoing_.front().data.size();
                    self->outgoing_.pop_front();
                    if (ec) return self->drop();
                    self->writeNext();
                  });
}

void WebSocketSession::requestClose(websocket::close_reason reason) {
  if (finished_ || closing_) return;
  // Before the handshake completes there is no close frame to send, so the socket is just dropped.
  if (!opened_) return drop();
  // A close asked for mid-write waits in pendingClose_ until writeNext finds the queue empty, so
  // already queued frames go out first.
  if (writing_) {
    pendingClose_ = std::move(reason);
    return;
  }
  closing_ = true;
  // The read loop ends with `closed` once the client answers (or the handshake times out).
  ws_.async_close(reason, [self = shared_from_this()](beast::error_code ec) {
    if (ec) self->drop();
  });
}

// Only the socket is closed here; the pending read then fails and finish does the cleanup. Errors
// are ignored because the socket may already be closed.
void WebSocketSession::drop() {
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

void WebSocketSession::finish() {
  // finished_ makes the cleanup run once; ended_ gets this pointer so the owner can forget the
  // session.
  if (finished_) return;
  finished_ = true;
  drop();
  if (opened_ && listener_) listener_->onClose();
  listener_.reset();
  if (ended_) ended_(this);
}

}  // namespace quill::server
