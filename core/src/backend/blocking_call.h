// Runs blocking work (an HTTP request) on the worker pool and resumes the calling coroutine on
// its own executor (the event loop) with the result. The loop is kept alive while the work runs.
// Called from coroutines on the event loop.
#pragma once

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <functional>
#include <utility>

namespace quill {

namespace asio = boost::asio;

// Not a coroutine itself: the job travels as an initiation argument, never as a capture of a
// temporary held across a suspension.
template <class R>
asio::awaitable<R> runBlocking(asio::thread_pool& pool, std::function<R()> work) {
  auto initiate = [&pool](auto handler, std::function<R()> job) {
    auto guard = asio::make_work_guard(asio::get_associated_executor(handler));
    asio::post(pool, [job = std::move(job), handler = std::move(handler),
                      guard = std::move(guard)]() mutable {
      R result = job();
      auto loop = guard.get_executor();
      asio::post(loop, [handler = std::move(handler), result = std::move(result)]() mutable {
        std::move(handler)(std::move(result));
      });
      guard.reset();
    });
  };
  return asio::async_initiate<const asio::use_awaitable_t<>&, void(R)>(initiate,
                                                                       asio::use_awaitable,
                                                                       std::move(work));
}

}  // namespace quill
