// HS256 JSON Web Tokens: signing the server's access tokens and anon key, and verifying what
// clients present (only alg HS256 is accepted, signature checked in constant time, exp
// enforced). Pure functions over the secret; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace quill::server {

std::string base64UrlEncode(std::string_view data);
tl::expected<std::string, std::string> base64UrlDecode(std::string_view text);

// Returns header.payload.signature for the claims, signed with HMAC-SHA256.
std::string signJwt(const nlohmann::json& claims, std::string_view secret);

enum class JwtFailure { Malformed, BadAlgorithm, BadSignature, Expired };

// Returns the claims of a valid token; `nowSeconds` decides expiry (a token without exp fails).
tl::expected<nlohmann::json, JwtFailure> verifyJwt(std::string_view token, std::string_view secret,
                                                   int64_t nowSeconds);

}  // namespace quill::server
