// The AI endpoints' caller check (see service_caller.h). Any thread.
#include "ai/service_caller.h"

#include "util/time.h"

namespace quill::server::ai {

// Both fields hold the same text, so a client reading either one shows the message.
Response serviceFailure(int status, const std::string& message) {
  return Response::json(status, {{"error", message}, {"message", message}});
}

tl::expected<Caller, Response> signedInCaller(const Request& request, const Keys& keys) {
  auto caller = resolveCaller(request, keys, nowSeconds());
  if (!caller) {
    // Only a bad or expired token gets the French sign-in-again text. Every other failure keeps
    // the response that apiKeyFailureResponse builds for it.
    if (caller.error().kind != CallerFailure::Kind::BadToken)
      return tl::unexpected(apiKeyFailureResponse(caller.error()));
    return tl::unexpected(serviceFailure(401, "Session invalide ou expirée : reconnectez-vous."));
  }
  // A request with a valid key but no user session is refused too.
  if (!caller->authenticated)
    return tl::unexpected(serviceFailure(401, "Connectez-vous pour utiliser l'IA."));
  return std::move(*caller);
}

}  // namespace quill::server::ai
