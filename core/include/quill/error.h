// The one error vocabulary of the core: an error code for programs and a message for people.
// Expected failures travel as Result<T>; the bridge turns an Error into
// {ok:false, error:{code, message}} with `message` unchanged ("Note not found").
#pragma once

#include <string>
#include <utility>

#include <tl/expected.hpp>

namespace quill {

struct Error {
  std::string code;     // short machine code: "not_found", "not_authenticated", "backend", ...
  std::string message;  // the text shown to the user or raised to the caller
};

template <class T>
using Result = tl::expected<T, Error>;

inline tl::unexpected<Error> fail(std::string code, std::string message) {
  return tl::unexpected<Error>(Error{std::move(code), std::move(message)});
}

}  // namespace quill
