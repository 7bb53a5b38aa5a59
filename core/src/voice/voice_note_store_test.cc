// Voice notes between the core and the real server: an English recording is uploaded,
// transcribed word for word, analysed and completed, read back with the owner's session and
// deleted with its file; a French one is refused by the offline transcriber with its reason
// and stays listed as not transcribed; nothing is sent offline.
#include "voice/voice_note_store.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Reads a fixture from the server's speech testdata folder, found from this source file's own
// location rather than the working directory. A file that cannot be opened gives an empty string
// here, not an error.
std::string recording(const char* name) {
  const auto path = std::filesystem::path(__FILE__).parent_path() /
                    "../../../server/src/ai/speech/testdata" / name;
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class VoiceNoteStoreTest : public ::testing::Test {
 protected:
  // Each test gets a freshly signed-up user and one note of its own, so every recording attaches
  // to a real note id owned by the session that records it.
  void SetUp() override {
    rig.signUpNewUser("voix@example.com");
    note = rig.run(rig.notes.addNote({{"title", "Réunion"}}, std::nullopt, true))->at("id");
  }
  Result<json> record(const char* file, const std::string& language) {
    // Both fixtures are sent as "audio/wav" with a duration of 2.8 seconds, whichever file is
    // read.
    VoiceNoteStore::Recording made{note, recording(file), "audio/wav", 2.8, language};
    return rig.run(rig.core.voiceNotes.recordVoiceNote(std::move(made)));
  }
  // Reads the stored object through the authenticated storage endpoint with the current session's
  // access token. It returns the HTTP status, or 0 when the request itself failed, so only 200
  // means the owner can still read the file.
  int storageStatus(const std::string& stored) {
    HttpRequest read{"GET",
                     rig.backend.config().url + "/storage/v1/object/authenticated/" + stored,
                     {},
                     ""};
    auto response = rig.run(rig.backend.send(read, rig.backend.auth().getSession()->accessToken));
    return response ? response->status : 0;
  }

  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  std::string note;
};

TEST_F(VoiceNoteStoreTest, AnEnglishRecordingIsTranscribedKeptPrivateAndDeletedWithItsFile) {
  auto made = record("goforward.wav", "en");
  ASSERT_TRUE(made) << made.error().message;
  EXPECT_EQ((*made)["transcription"], "go forward ten meters");
  const json voiceNote = (*made)["voiceNote"];
  EXPECT_EQ(voiceNote["status"], "completed");
  EXPECT_EQ(voiceNote["note_id"], note);
  EXPECT_EQ(voiceNote["synced"], true);
  // The transcript has four words, and four timestamps are expected with it.
  EXPECT_EQ(voiceNote["transcription_timestamps"].size(), 4u);
  const std::string stored = voiceNote["audio_url"];
  // rfind with position 0 checks a prefix: the stored path must start with the bucket name and
  // then the signed-in user's id.
  EXPECT_EQ(stored.rfind("voice-notes/" + rig.backend.auth().currentUserId() + "/", 0), 0u)
      << stored;
  // The stored name ends in .webm although the upload was given as audio/wav; readAudio below
  // still reports audio/wav.
  EXPECT_TRUE(stored.ends_with(".webm"));
  EXPECT_EQ(rig.backendRow("voice_notes", voiceNote["id"])["transcription"],
            "go forward ten meters");
  // The successful path publishes exactly two progress events.
  EXPECT_EQ(rig.eventsNamed("voiceNotes.progress").size(), 2u);

  auto audio = rig.run(rig.core.voiceNotes.readAudio(voiceNote["id"]));
  ASSERT_TRUE(audio) << audio.error().message;
  EXPECT_EQ((*audio)["mimeType"], "audio/wav");
  const std::string original = recording("goforward.wav");
  // The buffer is 8 bytes longer than the original as headroom. sodium_base642bin returns 0 on
  // success and writes the decoded size into `length`, and the resize trims the buffer to that
  // size.
  std::string decoded(original.size() + 8, '\0');
  size_t length = 0;
  ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(),
                              (*audio)["audio"].get<std::string>().c_str(),
                              (*audio)["audio"].get<std::string>().size(), nullptr, &length,
                              nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  decoded.resize(length);
  EXPECT_EQ(decoded, original);
  EXPECT_EQ(storageStatus(stored), 200);

  ASSERT_TRUE(rig.run(rig.core.voiceNotes.deleteVoiceNote(voiceNote["id"])));
  // After deletion the same authenticated read no longer returns 200, and the store's list is
  // empty.
  EXPECT_NE(storageStatus(stored), 200) << "the file goes with the record";
  EXPECT_TRUE(rig.core.voiceNotes.state()["voiceNotes"].empty());
}

TEST_F(VoiceNoteStoreTest, AFrenchRecordingIsRefusedOfflineAndStaysNotTranscribed) {
  auto refused = record("french.wav", "fr");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("ne reconnaît que l'anglais"), std::string::npos)
      << refused.error().message;
  // The refused transcription still leaves the record listed as "uploading", the status written
  // before the transcription is asked for.
  const json listed = rig.core.voiceNotes.state()["voiceNotes"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["status"], "uploading");

  // Setting the fault alone is not enough: the probe is what makes the backend client see itself
  // offline before the next recording.
  rig.faults.setOffline(true);
  rig.run(rig.backend.checkConnectivity());
  auto offline = record("goforward.wav", "en");
  ASSERT_FALSE(offline);
  EXPECT_EQ(offline.error().code, ErrorCode::kOffline);
  // The offline attempt adds no record; the only entry is still the earlier French one.
  EXPECT_EQ(rig.core.voiceNotes.state()["voiceNotes"].size(), 1u);
}

}  // namespace
}  // namespace quill
