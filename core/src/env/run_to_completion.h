// Runs an io_context on the calling thread until one coroutine and the work it started are
// done, and returns its result: how tests and benchmarks drive the core's event loop.
#pragma once

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

namespace quill {

template <class T>
T runToCompletion(boost::asio::io_context& io, boost::asio::awaitable<T> task) {
  io.restart();
  auto future = boost::asio::co_spawn(io, std::move(task), boost::asio::use_future);
  io.run();
  return future.get();
}

}  // namespace quill
