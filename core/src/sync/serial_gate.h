// SerialGate lets one coroutine at a time through a section that awaits (a replay run), in the
// order they arrived; the others wait without blocking the event loop. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <deque>
#include <memory>

namespace quill {

class SerialGate {
 public:
  // Releases the gate when it goes out of scope.
  class Pass {
   public:
    explicit Pass(SerialGate* gate) : gate_(gate) {}
    Pass(Pass&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
    Pass(const Pass&) = delete;
    ~Pass() {
      if (gate_) gate_->release();
    }

   private:
    SerialGate* gate_;
  };

  // Waits until every earlier holder has left, then holds the gate.
  boost::asio::awaitable<Pass> enter() {
    if (busy_) {
      auto executor = co_await boost::asio::this_coro::executor;
      auto turn =
          std::make_shared<boost::asio::steady_timer>(executor,
                                                      boost::asio::steady_timer::time_point::max());
      waiting_.push_back(turn);
      boost::system::error_code ignored;
      co_await turn->async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
    }
    busy_ = true;
    co_return Pass(this);
  }

  bool busy() const { return busy_; }

 private:
  void release() {
    if (waiting_.empty()) {
      busy_ = false;
      return;
    }
    auto next = waiting_.front();  // stays busy: the gate passes straight to the next waiter
    waiting_.pop_front();
    next->cancel();
  }

  bool busy_ = false;
  std::deque<std::shared_ptr<boost::asio::steady_timer>> waiting_;
};

}  // namespace quill
