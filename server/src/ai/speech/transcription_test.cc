// Transcription and voice analysis on the AI service, with real recordings read by the
// server's own decoding: English speech recognised offline (exact words, timed), French speech
// refused with the message asking for a provider, unreadable or missing audio refused, and the
// analysis of a transcription (summary and tasks). Real server on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ai/speech/audio_decoding.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// Reads a file from the testdata folder beside this source as raw bytes; a missing file yields an
// empty string rather than an error, which is why the French test asserts the recording is
// non-empty before using it.
std::string recording(const char* name) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "testdata" / name;
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class TranscriptionTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // Each test signs up a fresh account, keeping its token for the AI calls and its id for
    // reading the credit balance back from the profiles table.
    const json session = signUp("voix@example.com");
    token_ = session["access_token"];
    userId_ = session["user"]["id"];
  }

  // POSTs a multipart form with the recording (when given) and the language (when given).
  HttpReply transcribe(const std::string& audio, const std::string& language) {
    // A part is written only when its value is non-empty, so an empty language or audio leaves
    // that field out of the form entirely. Each part opens with "--" plus the boundary, and the
    // body closes with "--" plus the boundary plus "--".
    const std::string boundary = "test-boundary-7d9";
    std::string body;
    if (!language.empty()) {
      body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\n" +
              language + "\r\n";
    }
    if (!audio.empty()) {
      body += "--" + boundary +
              "\r\nContent-Disposition: form-data; name=\"audio\"; filename=\"audio.webm\"\r\n"
              "Content-Type: audio/webm\r\n\r\n" +
              audio + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    Headers headers = keyHeaders(token_);
    // Overwrites the last entry of the list keyHeaders returned with the multipart content type,
    // so the form is sent with that type and its boundary.
    headers.back() = "Content-Type: multipart/form-data; boundary=" + boundary;
    return httpRequest("POST", url("/api/ai/transcribe"), headers, body);
  }
  // Reads ai_credits straight from the profiles table. The tests use it to tell a charged answer
  // from a refusal: the balance is 9 after one successful transcription and still 10 after five
  // refusals.
  int64_t credits() {
    return rest("GET", "/profiles?select=ai_credits&id=eq." + userId_, token_)
        .data()[0]["ai_credits"]
        .get<int64_t>();
  }

  std::string token_, userId_;
};

TEST_F(TranscriptionTest, EnglishSpeechIsTranscribedOfflineWordByWord) {
  auto reply = transcribe(recording("goforward.wav"), "en");
  ASSERT_EQ(reply.status, 200) << reply.body;
  const json answer = reply.data();
  EXPECT_EQ(answer["text"], "go forward ten meters");
  EXPECT_EQ(answer["language"], "en");
  // One segment per recognised word of "go forward ten meters". The loop checks that each start is
  // strictly later than the one before it, and that no segment ends before it starts.
  ASSERT_EQ(answer["segments"].size(), 4u) << answer["segments"];
  double last = -1;
  for (const auto& segment : answer["segments"]) {
    EXPECT_GT(segment["start"].get<double>(), last);
    EXPECT_GE(segment["end"].get<double>(), segment["start"].get<double>());
    last = segment["start"];
  }
  EXPECT_NEAR(answer["duration"].get<double>(), 2.79, 0.05);
  EXPECT_EQ(credits(), 9);
}

// Covers the default language, an unreadable recording, a missing audio part, and a language value
// carrying extra characters. That last one is refused as unknown rather than passed on.
TEST_F(TranscriptionTest, OtherLanguagesAndUnreadableAudioAreRefusedFreeOfCharge) {
  const std::string french = recording("french.wav");
  ASSERT_FALSE(french.empty());
  const struct {
    std::string audio;
    std::string language;
    int status;
    const char* says;
  } cases[] = {
      {french, "fr", 422, "ne reconnaît que l'anglais"},
      {french, "", 422, "ne reconnaît que l'anglais"},  // French unless told otherwise
      {"not a recording at all", "en", 400, "Enregistrement illisible"},
      {"", "en", 400, "Aucun enregistrement"},
      {french, "en; rm -rf", 400, "Langue inconnue"},
  };
  for (const auto& c : cases) {
    auto reply = transcribe(c.audio, c.language);
    EXPECT_EQ(reply.status, c.status) << c.language << ": " << reply.body;
    EXPECT_NE(reply.data().value("message", "").find(c.says), std::string::npos) << reply.body;
  }
  EXPECT_EQ(credits(), 10);
}

TEST_F(TranscriptionTest, ATranscriptionIsAnalysedIntoASummaryAndTasks) {
  auto reply = httpRequest(
      "POST", url("/api/ai/voice-analysis"), keyHeaders(token_),
      json({{"transcription",
             "Réunion avec l'équipe produit. Appeler le client demain pour le devis. Le budget "
             "est validé pour le trimestre."},
            {"action", "both"}})
          .dump());
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_FALSE(reply.data()["summary"].get<std::string>().empty());
  ASSERT_FALSE(reply.data()["tasks"].empty()) << reply.body;
  EXPECT_NE(reply.data()["tasks"][0]["title"].get<std::string>().find("Appeler le client demain"),
            std::string::npos);
}

TEST(AudioDecodingTest, WavIsReadAt16kHzMono) {
  auto samples = ai::decodeSpeechAudio(recording("goforward.wav"));
  ASSERT_TRUE(samples) << samples.error();
  // The count is exact for this recording. The French file is checked by duration instead, since
  // the existing comment gives it a rate of 22050 Hz, so its sample count depends on conversion to
  // kSpeechRate.
  EXPECT_EQ(samples->size(), 89160u / 2);
  auto french = ai::decodeSpeechAudio(recording("french.wav"));  // espeak-ng speaks at 22050 Hz
  ASSERT_TRUE(french) << french.error();
  EXPECT_NEAR(double(french->size()) / ai::kSpeechRate, (188506.0 - 44) / 2 / 22050, 0.05);
}

}  // namespace
}  // namespace quill::server::testing
