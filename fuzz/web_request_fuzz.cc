// libFuzzer target for what the web edition reads from a browser's request: the whole input is
// both a POST /rpc body (a bridge call) and a Cookie header. A call that parses must name a
// method and carry an object or a list, and written again must parse to itself; a cookie value
// found holds no ';' nor edge spaces, reads back from the Set-Cookie text made of it, and is
// used as a folder name only when it is exactly 64 lowercase hex digits.
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/bridge_call.h"
#include "fuzz_check.h"
#include "web/cookies.h"

namespace quill::host {
namespace {

using fuzz::require;

void checkBridgeCall(std::string_view body) {
  const auto call = parseBridgeCall(body);
  if (!call) {
    require(call.error().code == ErrorCode::kInvalidArgs, "a refused call is invalid_args");
    return;
  }
  require(!call->method.empty(), "a call names its method");
  require(call->args.is_object() || call->args.is_array(), "a call carries an object or a list");
  const json written = {{"method", call->method}, {"args", call->args}};
  const auto again = parseBridgeCall(written.dump());
  require(again && again->method == call->method && again->args == call->args,
          "a call written again parses to itself");
}

void checkCookie(std::string_view header, std::string_view name,
                 std::string (*setCookie)(std::string_view)) {
  const auto value = cookieValue(header, name);
  if (!value) return;
  require(value->find(';') == std::string::npos, "a cookie value holds no ';'");
  const bool edgeSpace = !value->empty() && (value->front() == ' ' || value->front() == '\t' ||
                                             value->back() == ' ' || value->back() == '\t');
  require(!edgeSpace, "a cookie value is trimmed");
  require(cookieValue(setCookie(*value), name) == value, "a Set-Cookie value reads back");
  if (isValidToken(*value)) {
    require(value->size() == 64 &&
                value->find_first_not_of("0123456789abcdef") == std::string::npos,
            "a valid token is 64 lowercase hex digits");
    require(tokensMatch(*value, *value), "a token matches itself");
  }
}

}  // namespace
}  // namespace quill::host

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill::host;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkBridgeCall(input);
  checkCookie(input, kWorkspaceCookie, workspaceCookie);
  checkCookie(input, kCsrfCookie, csrfCookie);
  return 0;
}
