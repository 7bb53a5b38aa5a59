// HTTP-level tests of /auth/v1 against a real server on loopback: sign-up, password and
// refresh grants (rotation, reuse), /user, logout scopes, confirmation mail and its link.
#include <fstream>
#include <sstream>

#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// Sending this header makes handle answer errors in the {code, message} shape and echo the header
// back.
constexpr const char* kVersionHeader = "X-Supabase-Api-Version: 2024-01-01";

// The base fixture runs with auto-confirm on, so its signUp helper returns a session.
class AuthTest : public ServerTest {};

TEST_F(AuthTest, SignUpReturnsSessionWithUsableTokens) {
  // The mixed-case address must come back lower-cased, as lowerTrimmed stores it.
  const json session = signUp("Ana@Example.com");
  EXPECT_EQ(session["token_type"], "bearer");
  // Matches kAccessTokenSeconds.
  EXPECT_EQ(session["expires_in"], 3600);
  EXPECT_GE(session["refresh_token"].get<std::string>().size(), 12u);
  EXPECT_EQ(session["user"]["email"], "ana@example.com");
  EXPECT_TRUE(session["user"].contains("email_confirmed_at"));

  const auto user = auth("GET", "/user", nullptr, session["access_token"]);
  ASSERT_EQ(user.status, 200) << user.body;
  EXPECT_EQ(user.data()["id"], session["user"]["id"]);

  // The profiles row created by the sign-up transaction must be readable through the REST API with
  // the new access token.
  const auto profile = rest("GET", "/profiles?select=id,email", session["access_token"]);
  ASSERT_EQ(profile.status, 200);
  EXPECT_EQ(profile.data(), json::parse(R"([{"id":)" + session["user"]["id"].dump() +
                                        R"(,"email":"ana@example.com"}])"));
}

TEST_F(AuthTest, SignUpRejectsBadInput) {
  signUp("taken@example.com");
  struct Case {
    json body;
    long status;
    const char* code;
  };
  // Each case fails a different check in signup: a duplicate address (also once lower-cased and
  // trimmed), a 5-character password, a missing password, no '@', and a domain without a dot.
  const Case cases[] = {
      {{{"email", "taken@example.com"}, {"password", "another-one"}}, 422, "user_already_exists"},
      {{{"email", "TAKEN@example.com "}, {"password", "another-one"}}, 422, "user_already_exists"},
      {{{"email", "new@example.com"}, {"password", "12345"}}, 422, "weak_password"},
      {{{"email", "new@example.com"}}, 400, "validation_failed"},
      {{{"email", "not-an-address"}, {"password", "secret-password"}}, 400, "validation_failed"},
      {{{"email", "a@b"}, {"password", "secret-password"}}, 400, "validation_failed"},
  };
  // No version header is sent, so errors come in the older shape with error_code, plus the
  // x-sb-error-code header.
  for (const auto& c : cases) {
    const auto reply = auth("POST", "/signup", c.body);
    EXPECT_EQ(reply.status, c.status) << c.body;
    EXPECT_EQ(reply.data()["error_code"], c.code) << c.body;
    EXPECT_EQ(reply.header("x-sb-error-code"), c.code);
  }
  // "abc" has 3 characters, below the 6 required, so the body lists "length" as the reason.
  const auto weak = auth("POST", "/signup", {{"email", "w@example.com"}, {"password", "abc"}});
  EXPECT_EQ(weak.data()["weak_password"]["reasons"], json::array({"length"}));
}

TEST_F(AuthTest, PasswordGrantFailsAlikeForWrongPasswordAndUnknownUser) {
  signUp("ana@example.com", "right-password");
  // A wrong password and an unknown address must get identical bodies.
  for (const auto& email : {"ana@example.com", "nobody@example.com"}) {
    const auto reply = httpRequest(
        "POST", url("/auth/v1/token?grant_type=password"),
        [&] {
          auto h = keyHeaders();
          h.push_back(kVersionHeader);
          return h;
        }(),
        json{{"email", email}, {"password", "wrong-password"}}.dump());
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.data(),
              (json{{"code", "invalid_credentials"}, {"message", "Invalid login credentials"}}));
    EXPECT_EQ(reply.header("x-supabase-api-version"), "2024-01-01");
  }
  // An upper-case address still matches, and completeSignIn sets last_sign_in_at.
  const auto ok = auth("POST", "/token?grant_type=password",
                       {{"email", "ANA@example.com"}, {"password", "right-password"}});
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_TRUE(ok.data()["user"].contains("last_sign_in_at"));
}

TEST_F(AuthTest, RefreshRotatesAndReuseEndsTheSession) {
  const json first = signUp("ana@example.com");
  // The first refresh rotates the token and must hand back a different one.
  const auto refreshed =
      auth("POST", "/token?grant_type=refresh_token", {{"refresh_token", first["refresh_token"]}});
  ASSERT_EQ(refreshed.status, 200) << refreshed.body;
  const json second = refreshed.data();
  EXPECT_NE(second["refresh_token"], first["refresh_token"]);

  // Presenting the rotated-out token deletes the whole session.
  const auto reused =
      auth("POST", "/token?grant_type=refresh_token", {{"refresh_token", first["refresh_token"]}});
  EXPECT_EQ(reused.status, 400);
  EXPECT_EQ(reused.data()["error_code"], "refresh_token_already_used");
  // Reuse revokes the whole session, including the newest token and its access token.
  const auto newest =
      auth("POST", "/token?grant_type=refresh_token", {{"refresh_token", second["refresh_token"]}});
  // The newest token now points at a deleted session, which refreshGrant answers as not found.
  EXPECT_EQ(newest.data()["error_code"], "refresh_token_not_found");
  EXPECT_EQ(auth("GET", "/user", nullptr, second["access_token"]).data()["error_code"],
            "session_not_found");

  // 20 characters passes the length check, so this exercises the storage lookup.
  const auto unknown =
      auth("POST", "/token?grant_type=refresh_token", {{"refresh_token", "0123456789abcdef0123"}});
  EXPECT_EQ(unknown.data()["error_code"], "refresh_token_not_found");
}

TEST_F(AuthTest, LogoutScopes) {
  signUp("ana@example.com");
  auto signIn = [&] {
    return auth("POST", "/token?grant_type=password",
                {{"email", "ana@example.com"}, {"password", "secret-password"}})
        .data();
  };
  // Three password grants give three separate sessions of the same user.
  const json a = signIn(), b = signIn(), c = signIn();
  // Local scope ends only session a; b keeps working.
  EXPECT_EQ(auth("POST", "/logout?scope=local", nullptr, a["access_token"]).status, 204);
  EXPECT_EQ(auth("GET", "/user", nullptr, a["access_token"]).status, 403);
  EXPECT_EQ(auth("GET", "/user", nullptr, b["access_token"]).status, 200);

  // Others scope from b ends c and keeps b.
  EXPECT_EQ(auth("POST", "/logout?scope=others", nullptr, b["access_token"]).status, 204);
  EXPECT_EQ(auth("GET", "/user", nullptr, c["access_token"]).status, 403);
  EXPECT_EQ(auth("GET", "/user", nullptr, b["access_token"]).status, 200);

  // No scope means global, which also ends b, so its refresh token's session is gone.
  EXPECT_EQ(auth("POST", "/logout", nullptr, b["access_token"]).status, 204);
  const auto afterGlobal =
      auth("POST", "/token?grant_type=refresh_token", {{"refresh_token", b["refresh_token"]}});
  EXPECT_EQ(afterGlobal.data()["error_code"], "refresh_token_not_found");
}

TEST_F(AuthTest, UserEndpointNeedsAUserToken) {
  const auto noBearer = auth("GET", "/user", nullptr);
  EXPECT_EQ(noBearer.status, 401);
  EXPECT_EQ(noBearer.data()["error_code"], "no_authorization");
  // A token that does not verify against the server secret gives 403 bad_jwt, not 401.
  const auto forged = auth("GET", "/user", nullptr, "eyJhbGciOiJub25lIn0.eyJzdWIiOiJ4In0.");
  EXPECT_EQ(forged.status, 403);
  EXPECT_EQ(forged.data()["error_code"], "bad_jwt");
}

TEST_F(AuthTest, ApiKeyIsRequiredExceptForHealth) {
  // No apikey header at all is rejected before any route runs.
  EXPECT_EQ(httpRequest("POST", url("/auth/v1/signup"), {}, "{}").status, 401);
  const auto wrong = httpRequest("GET", url("/auth/v1/settings"), {"apikey: nope"});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.data()["message"], "Invalid API key");
  // Health is answered without a key both at the server root and under /auth/v1.
  for (const auto* path : {"/health", "/auth/v1/health"}) {
    const auto health = httpRequest("GET", url(path));
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.data(), (json{{"status", "ok"}}));
  }
}

TEST_F(AuthTest, UpdateUserChangesPasswordDataAndEmail) {
  // a and b are two sessions of the same user, so b shows which sessions a password change ends.
  const json a = signUp("ana@example.com", "first-password");
  const json b = auth("POST", "/token?grant_type=password",
                      {{"email", "ana@example.com"}, {"password", "first-password"}})
                     .data();
  const std::string token = a["access_token"];
  // Reusing the current password is refused, and so is a 3-character one.
  EXPECT_EQ(auth("PUT", "/user", {{"password", "first-password"}}, token).data()["error_code"],
            "same_password");
  EXPECT_EQ(auth("PUT", "/user", {{"password", "123"}}, token).data()["error_code"],
            "weak_password");
  signUp("bob@example.com");
  // Taking another user's address is refused inside the update transaction.
  EXPECT_EQ(auth("PUT", "/user", {{"email", "bob@example.com"}}, token).data()["error_code"],
            "email_exists");

  // Password, e-mail and metadata change in one request; the e-mail change is allowed because
  // auto-confirm is on.
  const auto changed = auth("PUT", "/user",
                            {{"password", "second-password"},
                             {"email", "ana.new@example.com"},
                             {"data", {{"display_name", "Ana"}}}},
                            token);
  ASSERT_EQ(changed.status, 200) << changed.body;
  EXPECT_EQ(changed.data()["email"], "ana.new@example.com");
  EXPECT_EQ(changed.data()["user_metadata"]["display_name"], "Ana");
  // A null metadata value removes its key.
  const auto removed = auth("PUT", "/user", {{"data", {{"display_name", nullptr}}}}, token);
  EXPECT_FALSE(removed.data()["user_metadata"].contains("display_name"));

  // The password change keeps the caller's session and ends the others.
  EXPECT_EQ(auth("GET", "/user", nullptr, token).status, 200);
  // The password change ended session b but kept a, whose token made the request.
  EXPECT_EQ(auth("GET", "/user", nullptr, b["access_token"]).status, 403);
  EXPECT_EQ(auth("POST", "/token?grant_type=password",
                 {{"email", "ana.new@example.com"}, {"password", "second-password"}})
                .status,
            200);
  // `role` keeps the read to the caller's own profile (email alone is the shared directory).
  EXPECT_EQ(rest("GET", "/profiles?select=email,role", token).data()[0]["email"],
            "ana.new@example.com");
}

TEST_F(AuthTest, PasswordChangeNamingTheCurrentPasswordNeedsTheRightOne) {
  const std::string token = signUp("ana@example.com", "first-password")["access_token"];
  // An empty current password is a mismatch too, so naming the field always forces the check.
  for (const char* wrong : {"not-the-password", ""}) {
    const auto refused =
        auth("PUT", "/user", {{"password", "second-password"}, {"current_password", wrong}}, token);
    EXPECT_EQ(refused.status, 422) << refused.body;
    EXPECT_EQ(refused.data()["error_code"], "current_password_mismatch");
    EXPECT_EQ(refused.data()["msg"], "Current password is incorrect");
  }
  // The weak and same-password answers come before and after the check as they did.
  EXPECT_EQ(auth("PUT", "/user", {{"password", "123"}, {"current_password", "wrong-one"}}, token)
                .data()["error_code"],
            "weak_password");
  // same_password is checked after the current-password test, so a correct current password
  // reaches it.
  EXPECT_EQ(auth("PUT", "/user",
                 {{"password", "first-password"}, {"current_password", "first-password"}}, token)
                .data()["error_code"],
            "same_password");
  const auto signIn = [this](const char* password) {
    return auth("POST", "/token?grant_type=password",
                {{"email", "ana@example.com"}, {"password", password}})
        .status;
  };
  // The refused changes must have left the first password working.
  EXPECT_EQ(signIn("first-password"), 200) << "a refused change keeps the password";

  const auto changed =
      auth("PUT", "/user",
           {{"password", "second-password"}, {"current_password", "first-password"}}, token);
  ASSERT_EQ(changed.status, 200) << changed.body;
  EXPECT_EQ(signIn("second-password"), 200);
  // After a successful change only the new password signs in.
  EXPECT_EQ(signIn("first-password"), 400);
}

TEST_F(AuthTest, GuessingTheCurrentPasswordIsLimitedLikeSigningIn) {
  const std::string token = signUp("ana@example.com", "first-password")["access_token"];
  int refused = 0;
  int limited = 0;
  // Twelve guesses against an account limit of 10 per 15-minute window: ten reach the password
  // check and are refused, and the last two get 429. The address limit of 50 is never reached.
  for (int attempt = 0; attempt < 12; ++attempt) {
    const auto answer =
        auth("PUT", "/user", {{"password", "new-password"}, {"current_password", "guess"}}, token);
    if (answer.status == 422) ++refused;
    if (answer.status == 429) ++limited;
  }
  EXPECT_EQ(refused, 10);
  EXPECT_EQ(limited, 2);
  // The account's sign-ins share the limit.
  EXPECT_EQ(auth("POST", "/token?grant_type=password",
                 {{"email", "ana@example.com"}, {"password", "first-password"}})
                .status,
            429);
}

class ConfirmationTest : public ServerTest {
 protected:
  // Auto-confirm off, so sign-up sends a confirmation mail to the outbox instead of returning a
  // session.
  bool autoConfirm() const override { return false; }

  // The link of the newest mail in the outbox.
  std::string lastMailLink() {
    // Takes the path that sorts last as the newest mail.
    std::string newest;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "outbox")) {
      newest = std::max(newest, entry.path().string());
    }
    std::ifstream in(newest);
    std::stringstream text;
    text << in.rdbuf();
    const std::string mail = text.str();
    const size_t start = mail.find("http://");
    return mail.substr(start, mail.find_first_of("\r\n", start) - start);
  }
};

TEST_F(ConfirmationTest, SignUpWaitsForTheMailLink) {
  // Without confirmation, sign-up returns a user object with neither tokens nor
  // email_confirmed_at.
  const auto reply =
      auth("POST", "/signup", {{"email", "ana@example.com"}, {"password", "secret-password"}});
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_FALSE(reply.data().contains("access_token"));
  EXPECT_FALSE(reply.data().contains("email_confirmed_at"));
  const json credentials = {{"email", "ana@example.com"}, {"password", "secret-password"}};
  EXPECT_EQ(auth("POST", "/token?grant_type=password", credentials).data()["error_code"],
            "email_not_confirmed");

  // Resend puts a new token on the record, so only the newest mail's link still works.
  EXPECT_EQ(auth("POST", "/resend", {{"type", "signup"}, {"email", "ana@example.com"}}).status,
            200);
  const std::string link =
      lastMailLink() + "&redirect_to=http%3A%2F%2Flocalhost%3A5173%2Fauth%2Fcallback";
  const auto confirmed = httpRequest("GET", link);
  // An implicit-flow link signs the user in and puts the tokens in the redirect fragment.
  EXPECT_EQ(confirmed.status, 303);
  EXPECT_EQ(
      confirmed.header("location").rfind("http://localhost:5173/auth/callback#access_token=", 0),
      0u)
      << confirmed.header("location");
  EXPECT_EQ(auth("POST", "/token?grant_type=password", credentials).status, 200);
  // The link works once.
  EXPECT_NE(httpRequest("GET", link).header("location").find("error_code=otp_expired"),
            std::string::npos);
}

TEST_F(ConfirmationTest, PkceLinkHandsOutACodeThatIsExchangedOnce) {
  // challenge = base64url(SHA-256(verifier)), computed independently (Python hashlib).
  const std::string verifier = "dBjftJeZ4CVP-mJ92K1nhtwiZUgu9ryDyYHt7o_ob9U";
  const std::string challenge = "lLgeRDTB2d6dCiPKDE2ystxBrSo1TscjX8UTEY-uXdM";
  // The challenge goes in the body and redirect_to in the query. The test expects the lower-case
  // method name to be accepted.
  const auto reply = httpRequest(
      "POST", url("/auth/v1/signup?redirect_to=http%3A%2F%2F127.0.0.1%3A8080%2Fauth%2Fcallback"),
      keyHeaders(),
      json{{"email", "ana@example.com"},
           {"password", "secret-password"},
           {"code_challenge", challenge},
           {"code_challenge_method", "s256"}}
          .dump());
  ASSERT_EQ(reply.status, 200) << reply.body;
  const std::string link = lastMailLink();
  // The "pkce_" prefix marks the link as a PKCE confirmation.
  EXPECT_NE(link.find("token=pkce_"), std::string::npos) << link;
  const std::string location = httpRequest("GET", link).header("location");
  const std::string prefix = "http://127.0.0.1:8080/auth/callback?code=";
  // A PKCE link redirects with only the auth code in the query and no tokens.
  ASSERT_EQ(location.rfind(prefix, 0), 0u) << location;
  const std::string code = location.substr(prefix.size());

  struct Case {
    std::string code, verifier;
    long status;
    const char* errorCode;
  };
  // The order matters: the wrong verifier leaves the flow in place for the successful exchange,
  // and the success deletes it, so the last repeat gets 404.
  const Case cases[] = {
      {code, "", 400, "validation_failed"},
      {"unknown-code", verifier, 404, "flow_state_not_found"},
      {code, verifier + "x", 400, "bad_code_verifier"},
      {code, verifier, 200, nullptr},
      {code, verifier, 404, "flow_state_not_found"},
  };
  for (const auto& c : cases) {
    const auto exchanged = auth("POST", "/token?grant_type=pkce",
                                {{"auth_code", c.code}, {"code_verifier", c.verifier}});
    EXPECT_EQ(exchanged.status, c.status) << exchanged.body;
    if (c.errorCode) {
      EXPECT_EQ(exchanged.data()["error_code"], c.errorCode);
    } else EXPECT_EQ(exchanged.data()["user"]["email"], "ana@example.com");
  }
}

TEST_F(ConfirmationTest, ConfirmationNeverRedirectsToAForeignHost) {
  auth("POST", "/signup", {{"email", "ana@example.com"}, {"password", "secret-password"}});
  // A redirect_to on a host that is not allowed is dropped, so no Location header comes back.
  const auto reply =
      httpRequest("GET", lastMailLink() + "&redirect_to=https%3A%2F%2Fevil.example%2F");
  EXPECT_EQ(reply.status, 200);  // no site URL configured: a plain answer, no redirect
  EXPECT_EQ(reply.header("location"), "");
}

TEST_F(ConfirmationTest, SignUpOfAConfirmedAddressRevealsNothing) {
  auth("POST", "/signup", {{"email", "ana@example.com"}, {"password", "secret-password"}});
  httpRequest("GET", lastMailLink());
  const auto again =
      auth("POST", "/signup", {{"email", "ana@example.com"}, {"password", "other-password"}});
  EXPECT_EQ(again.status, 200);
  // The decoy user has an empty identities array, which shows the address is taken without saying
  // so.
  EXPECT_EQ(again.data()["identities"], json::array());
}

}  // namespace
}  // namespace quill::server::testing
