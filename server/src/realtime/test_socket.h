// Test support for the realtime tests: a small Boost.Beast WebSocket client. A background
// thread reads frames into a queue; the test thread sends and waits for frames with a timeout.
// Header-only; used by *_test.cc on the gtest thread.
#pragma once

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace quill::server::testing {

struct TestFrame {
  std::string data;
  bool binary = false;
};

class TestSocket {
 public:
  // Connects to 127.0.0.1:port and upgrades `target`; throws when the server refuses.
  TestSocket(uint16_t port, const std::string& target) : ws_(io_) {
    namespace asio = boost::asio;
    ws_.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
    ws_.handshake("127.0.0.1:" + std::to_string(port), target);
    read();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~TestSocket() {
    boost::asio::post(io_, [this] {
      boost::beast::error_code ignored;
      ws_.next_layer().close(ignored);
    });
    thread_.join();
  }

  void sendText(const std::string& data) { write(data, false); }
  void sendBinary(const std::string& data) { write(data, true); }

  // The next frame, or nothing when none arrives in time or the connection has ended.
  std::optional<TestFrame> next(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, timeout, [this] { return !frames_.empty() || ended_; });
    if (frames_.empty()) return std::nullopt;
    TestFrame frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
  }

  // Waits until the server ends the connection; returns the close code it sent (0: none).
  int waitForClose(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, timeout, [this] { return ended_; });
    return ended_ ? closeCode_ : -1;
  }

 private:
  void read() {
    ws_.async_read(buffer_, [this](boost::beast::error_code ec, size_t) {
      std::lock_guard lock(mutex_);
      if (ec) {
        ended_ = true;
        closeCode_ = ws_.reason().code;
        arrived_.notify_all();
        return;
      }
      frames_.push_back({boost::beast::buffers_to_string(buffer_.data()), !ws_.got_text()});
      buffer_.consume(buffer_.size());
      arrived_.notify_all();
      read();
    });
  }

  void write(const std::string& data, bool binary) {
    std::promise<void> done;
    boost::asio::post(io_, [&] {
      ws_.binary(binary);
      ws_.async_write(boost::asio::buffer(data),
                      [&](boost::beast::error_code, size_t) { done.set_value(); });
    });
    done.get_future().wait();
  }

  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  boost::beast::flat_buffer buffer_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<TestFrame> frames_;
  bool ended_ = false;
  int closeCode_ = 0;
};

}  // namespace quill::server::testing
