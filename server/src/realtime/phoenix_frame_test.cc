// Phoenix frame codecs: both text serializers on a table of frames, and the binary broadcast
// kinds (3 in, 4 out) with their malformed forms.
#include "realtime/phoenix_frame.h"

#include <gtest/gtest.h>

namespace quill::server {
namespace {

TEST(PhoenixFrameTest, DecodesTextFramesOfEachSerializer) {
  struct Case {
    Serializer serializer;
    std::string frame;
    bool valid;
  };
  const std::vector<Case> cases = {
      {Serializer::V1, R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":"1"})", true},
      {Serializer::V1,
       R"({"topic":"realtime:a","event":"phx_join","payload":{},"ref":"2","join_ref":"2"})", true},
      {Serializer::V2, R"(["2","3","realtime:a","broadcast",{"x":1}])", true},
      {Serializer::V2, R"([null,"4","phoenix","heartbeat",{}])", true},
      {Serializer::V1, R"(["2","3","realtime:a","broadcast",{}])", false},  // array to 1.0.0
      {Serializer::V2, R"({"topic":"a","event":"b","payload":{},"ref":"1"})", false},
      {Serializer::V2, R"(["2","3","realtime:a","broadcast"])", false},  // four fields
      {Serializer::V2, R"(["2","3","realtime:a","broadcast","text"])",
       false},  // payload not an object
      {Serializer::V1, R"({"topic":7,"event":"b","payload":{},"ref":"1"})", false},
      {Serializer::V1, R"({"topic":"a","event":"b","payload":{},"ref":{}})", false},
      {Serializer::V1, "not json", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeText(c.serializer, c.frame).has_value(), c.valid) << c.frame;
  }
  const auto v2 = decodeText(Serializer::V2, cases[2].frame);
  EXPECT_EQ(v2->joinRef, "2");
  EXPECT_EQ(v2->ref, "3");
  EXPECT_EQ(v2->payload["x"], 1);
  EXPECT_FALSE(decodeText(Serializer::V2, cases[3].frame)->joinRef);
}

TEST(PhoenixFrameTest, EncodesRepliesInEachSerializer) {
  const PhoenixMessage reply{"1", "5", "realtime:a", "phx_reply", {{"status", "ok"}}};
  EXPECT_EQ(encodeText(Serializer::V1, reply),
            R"({"event":"phx_reply","payload":{"status":"ok"},"ref":"5","topic":"realtime:a"})");
  EXPECT_EQ(encodeText(Serializer::V2, reply),
            R"(["1","5","realtime:a","phx_reply",{"status":"ok"}])");
  const PhoenixMessage push{std::nullopt, std::nullopt, "realtime:a", "broadcast",
                            nlohmann::json::object()};
  EXPECT_EQ(encodeText(Serializer::V2, push), R"([null,null,"realtime:a","broadcast",{}])");
}

// Builds a kind-3 binary frame: a 7-byte header (the kind byte, one length byte for each of the
// five text fields, then the encoding byte) followed by the fields themselves. Each length is cast
// to a single char, so the helper only suits short fields.
std::string kind3(const std::string& joinRef, const std::string& ref, const std::string& topic,
                  const std::string& event, const std::string& meta, char encoding,
                  const std::string& payload) {
  std::string frame = {3,
                       static_cast<char>(joinRef.size()),
                       static_cast<char>(ref.size()),
                       static_cast<char>(topic.size()),
                       static_cast<char>(event.size()),
                       static_cast<char>(meta.size()),
                       encoding};
  // The fields are appended in the same order as their lengths appear in the header, which is the
  // order the decoder reads them back.
  return frame + joinRef + ref + topic + event + meta + payload;
}

TEST(PhoenixFrameTest, BinaryBroadcastRoundTrip) {
  // Passing encoding 1 marks the payload as JSON, as the `json` check below expects.
  const auto in = decodeBinary(kind3("1", "12", "realtime:room", "cursor", "{}", 1, R"({"x":1})"));
  ASSERT_TRUE(in);
  EXPECT_EQ(in->joinRef, "1");
  EXPECT_EQ(in->ref, "12");
  EXPECT_EQ(in->topic, "realtime:room");
  EXPECT_EQ(in->event, "cursor");
  EXPECT_TRUE(in->json);
  EXPECT_EQ(in->payload, R"({"x":1})");
  // The outgoing kind-4 header carries no join-ref or ref lengths. Its 13 and 6 are the lengths of
  // "realtime:room" and "cursor", and neither ref appears in the body.
  const std::string expected =
      std::string{4, 13, 6, 0, 1} + "realtime:room" + "cursor" + R"({"x":1})";
  EXPECT_EQ(encodeBinary(*in), expected);

  // The explicit length 3 is needed because of the embedded zero byte; without it the string would
  // be cut at that byte.
  const std::string raw("\x00\xff\x10", 3);
  const auto bytes = decodeBinary(kind3("", "", "realtime:room", "blob", "", 0, raw));
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(bytes->json);
  // An empty ref field decodes to no ref rather than to an empty string.
  EXPECT_FALSE(bytes->ref);
  EXPECT_EQ(bytes->payload, raw);
}

TEST(PhoenixFrameTest, RefusesMalformedBinaryFrames) {
  // In this frame, byte 0 is the kind, bytes 1 to 5 are the lengths and byte 6 is the encoding.
  // The two edits below rely on these positions.
  const std::string good = kind3("1", "2", "realtime:r", "e", "", 1, "{}");
  std::string otherKind = good;
  otherKind[0] = 4;
  std::string badEncoding = good;
  badEncoding[6] = 2;
  // The rejected frames are: empty; cut inside the 7-byte header; cut inside the topic (10 of the
  // 22 bytes); the wrong kind; an unknown encoding; a JSON flag on an unparseable payload; and an
  // empty topic.
  for (const std::string& frame :
       {std::string(), good.substr(0, 6), good.substr(0, 10), otherKind, badEncoding,
        kind3("1", "2", "realtime:r", "e", "", 1, "{not json"),
        kind3("1", "2", "", "e", "", 1, "{}")}) {
    EXPECT_FALSE(decodeBinary(frame)) << frame.size();
  }
  // A 256-byte topic cannot fit in one length byte, so encoding yields nothing.
  BinaryBroadcast tooLong;
  tooLong.topic = std::string(256, 't');
  EXPECT_FALSE(encodeBinary(tooLong));
}

TEST(PhoenixFrameTest, SerializerFromVsn) {
  // A missing vsn falls back to 1.0.0, while an unknown vsn gives no serializer at all.
  EXPECT_EQ(serializerFor(std::nullopt), Serializer::V1);
  EXPECT_EQ(serializerFor("1.0.0"), Serializer::V1);
  EXPECT_EQ(serializerFor("2.0.0"), Serializer::V2);
  EXPECT_FALSE(serializerFor("3.0.0"));
}

}  // namespace
}  // namespace quill::server
