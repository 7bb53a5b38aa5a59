// Who calls the AI and search endpoints: a signed-in user (the gateway's key and a valid access
// token), or the refusal to send back. The refusals carry their French text in both `error` and
// `message`, as every AI endpoint's errors do. Any thread.
#pragma once

#include <string>
#include <tl/expected.hpp>

#include "auth/caller.h"
#include "http/message.h"

namespace quill::server::ai {

// A JSON error answer: {error, message} holding the same text.
Response serviceFailure(int status, const std::string& message);

tl::expected<Caller, Response> signedInCaller(const Request& request, const Keys& keys);

}  // namespace quill::server::ai
