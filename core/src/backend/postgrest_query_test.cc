// Tests of the PostgREST request builder and answer reader: the exact bytes and headers the
// public JS client would send, and how answers become {data, error, count}.
#include <gtest/gtest.h>

#include <functional>

#include "backend/postgrest_query.h"
#include "backend/url_encoding.h"

namespace quill {
namespace {

// Returns the first header with that exact name, or "<absent>" so a case can expect that a header
// is missing.
std::string headerOf(const HttpRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers) {
    if (key == name) return value;
  }
  return "<absent>";
}

// One builder call chain with the method, full URL, Prefer header and Accept header it must
// produce. "<absent>" marks a header that must not be sent.
struct BuildCase {
  const char* what;
  std::function<void(PostgrestQuery&)> build;
  const char* method;
  const char* url;
  const char* prefer;
  const char* accept;
};

TEST(PostgrestQueryTest, BuildsRequestsAsTheJsClientDoes) {
  const BuildCase cases[] = {
      {"select with filter and order",
       [](PostgrestQuery& q) {
         // Whitespace is dropped from the select list before its comma is encoded as %2C, and "a
         // b" is form-encoded as a+b. {false, {}} gives descending order with no nulls suffix.
         q.select("id, title").eq("title", "a b").order("updated_at", {false, {}});
       },
       "GET", "R/notes?select=id%2Ctitle&title=eq.a+b&order=updated_at.desc", "<absent>",
       "<absent>"},
      {"single row", [](PostgrestQuery& q) { q.select("*").eq("id", "x:1").single(); }, "GET",
       "R/notes?select=*&id=eq.x%3A1", "<absent>", "application/vnd.pgrst.object+json"},
      {"is null, in with a quoted element, two orders",
       [](PostgrestQuery& q) {
         // The element "a,b" holds a comma, so it is quoted (%22) while 1 stays bare. The second
         // order() joins the first in a single order parameter.
         q.select()
             .is("deleted_at", nullptr)
             .in("id", {json(1), json("a,b")})
             .order("a")
             .order("b", {true, true});
       },
       "GET",
       "R/"
       "notes?select=*&deleted_at=is.null&id=in.%281%2C%22a%2Cb%22%29&order=a.asc%2Cb.asc."
       "nullsfirst",
       "<absent>", "<absent>"},
      {"count and range",
       [](PostgrestQuery& q) {
         // Counting adds only a Prefer entry. The inclusive range 20..29 becomes
         // offset=20&limit=10.
         q.select("*", {CountMode::kExact, false}).range(20, 29);
       },
       "GET", "R/notes?select=*&offset=20&limit=10", "count=exact", "<absent>"},
      {"insert returning the row",
       [](PostgrestQuery& q) {
         // select() comes after insert(), so return=representation is asked for. A single object
         // row adds no columns parameter.
         q.insert({{"id", "n1"}}).select().single();
       },
       "POST", "R/notes?select=*", "return=representation", "application/vnd.pgrst.object+json"},
      {"bulk insert lists the columns",
       [](PostgrestQuery& q) {
         // The rows carry different keys, so columns lists both: "a","b".
         q.insert(json::array({{{"a", 1}}, {{"b", 2}}}));
       },
       "POST", "R/notes?columns=%22a%22%2C%22b%22", "<absent>", "<absent>"},
      {"upsert on a conflict column",
       [](PostgrestQuery& q) {
         // The option {"id", false} means onConflict "id" with duplicates merged.
         q.upsert({{"id", "n1"}}, {"id", false});
       },
       "POST", "R/notes?on_conflict=id", "resolution=merge-duplicates", "<absent>"},
      {"update with filter",
       [](PostgrestQuery& q) {
         q.update({{"deleted_at", "2026-01-01T00:00:00.000Z"}}).eq("id", "n1");
       },
       "PATCH", "R/notes?id=eq.n1", "<absent>", "<absent>"},
      {"delete with ilike", [](PostgrestQuery& q) { q.del().ilike("title", "%ana%"); }, "DELETE",
       "R/notes?title=ilike.%25ana%25", "<absent>", "<absent>"},
  };
  for (const auto& c : cases) {
    // A null client is enough here because only buildRequest() runs and execute() is never called.
    PostgrestQuery query(nullptr, "notes");
    c.build(query);
    HttpRequest request = query.buildRequest("R");
    EXPECT_EQ(request.method, c.method) << c.what;
    EXPECT_EQ(request.url, c.url) << c.what;
    EXPECT_EQ(headerOf(request, "Prefer"), c.prefer) << c.what;
    EXPECT_EQ(headerOf(request, "Accept"), c.accept) << c.what;
  }
}

TEST(PostgrestQueryTest, WritesCarryTheBodyAndContentProfile) {
  PostgrestQuery query(nullptr, "notes");
  // upsert then select(): both Prefer entries must appear, in call order.
  query.upsert({{"id", "n1"}, {"title", "é"}}).select();
  HttpRequest request = query.buildRequest("R");
  // The body is compared as parsed JSON, so key order and escaping of the UTF-8 title do not
  // matter.
  EXPECT_EQ(json::parse(request.body), json({{"id", "n1"}, {"title", "é"}}));
  EXPECT_EQ(headerOf(request, "Content-Profile"), "public");
  EXPECT_EQ(headerOf(request, "Prefer"), "resolution=merge-duplicates, return=representation");
}

TEST(PostgrestQueryTest, ReadsAnswersIntoDataErrorAndCount) {
  // A 206 partial answer still counts as success, and the total 57 comes from after the slash.
  HttpResponse rows{206, {{"content-range", "20-29/57"}}, R"([{"id":"a"}])"};
  BackendResult counted = readPostgrestResponse(rows, true);
  EXPECT_FALSE(counted.error);
  EXPECT_EQ(counted.data, json::parse(R"([{"id":"a"}])"));
  EXPECT_EQ(counted.count, 57);

  // "hint":null is not a string, so the reader leaves hint unset while code and status are kept.
  HttpResponse refused{
      406,
      {},
      R"({"code":"PGRST116","message":"Cannot coerce","details":"The result contains 0 rows","hint":null})"};
  BackendResult single = readPostgrestResponse(refused, false);
  ASSERT_TRUE(single.error);
  EXPECT_EQ(single.error->code, "PGRST116");
  EXPECT_EQ(single.error->status, 406);

  // A body that is not JSON becomes the error message verbatim.
  BackendResult plain = readPostgrestResponse({502, {}, "Bad Gateway"}, false);
  ASSERT_TRUE(plain.error);
  EXPECT_EQ(plain.error->message, "Bad Gateway");

  // An empty 2xx body reads as null data, not as a parse error.
  BackendResult minimal = readPostgrestResponse({201, {}, ""}, false);
  EXPECT_FALSE(minimal.error);
  EXPECT_TRUE(minimal.data.is_null());
}

TEST(UrlEncodingTest, EncodesLikeUrlSearchParams) {
  // URLSearchParams leaves * - . _ bare but percent-encodes ~ ' !, and é is sent as its UTF-8
  // bytes.
  EXPECT_EQ(formUrlEncode("a b*-._~'!é"), "a+b*-._%7E%27%21%C3%A9");
  // Repeated keys are kept in order, and colons inside values are encoded as %3A.
  EXPECT_EQ(encodeQuery({{"at", "gte.2026-01-01T00:00:00Z"}, {"at", "lte.x"}}),
            "at=gte.2026-01-01T00%3A00%3A00Z&at=lte.x");
}

}  // namespace
}  // namespace quill
