// Bridge methods voiceNotes.*: recording a voice note for a note (upload, transcription,
// analysis), reading a recording back, deleting one. Event loop only.
#include <sodium.h>

#include "bridge/bridge_methods.h"
#include "voice/voice_note_store.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// The bytes of base64 text (standard alphabet, padding and whitespace allowed).
Result<std::string> bytesOf(const std::string& text) {
  // The buffer is sized as an upper bound on the decoded length: for example, 8 characters leave
  // room for 9 bytes, while they decode to at most 6. Whitespace only raises the bound.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  // Spaces, carriage returns and line feeds are skipped. Any nonzero return from libsodium becomes
  // the invalid-argument error.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), " \r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return fail(ErrorCode::kInvalidArgs, "audio must be base64 text");
  }
  // The buffer is cut back to the bytes actually decoded.
  bytes.resize(length);
  return bytes;
}

}  // namespace

void registerVoiceMethods(MethodTable& table, VoiceNoteStore& voiceNotes) {
  table.bind("voiceNotes.getState", "The user's voice notes {voiceNotes, loading, error}", {},
             [&voiceNotes](Args) -> asio::awaitable<Result<json>> {
               co_return voiceNotes.state();
             });
  table.bind("voiceNotes.fetchVoiceNotes", "The voice notes: local at once, then pulled", {},
             [&voiceNotes](Args) -> asio::awaitable<Result<json>> {
               co_await voiceNotes.fetchVoiceNotes();
               co_return json();
             });
  table.bind("voiceNotes.recordVoiceNote",
             "Uploads, records, transcribes and analyses a recording made for a note: "
             "{voiceNote, transcription, summary}",
             {arg("noteId", ArgType::kString), arg("audio", ArgType::kString),
              arg("mimeType", ArgType::kString), arg("duration", ArgType::kAny),
              arg("language", ArgType::kString)},
             [&voiceNotes](Args a) -> asio::awaitable<Result<json>> {
               // The audio is decoded before the other arguments are checked, so bad base64 is
               // reported first.
               auto audio = bytesOf(a.text("audio"));
               if (!audio) co_return tl::unexpected(audio.error());
               const json& duration = a.value("duration");
               // duration is declared as any type, so it is checked here. A string such as "12" or
               // a negative number is refused, while 0 is accepted.
               if (!duration.is_number() || duration.get<double>() < 0) {
                 co_return fail(ErrorCode::kInvalidArgs, "duration must be a number of seconds");
               }
               const std::string language = a.text("language");
               // Only the two languages listed are accepted, compared exactly, so "FR" is refused.
               if (language != "fr" && language != "en") {
                 co_return fail(ErrorCode::kInvalidArgs, "language must be \"fr\" or \"en\"");
               }
               // The decoded audio is moved into the recording rather than copied.
               VoiceNoteStore::Recording recording{a.text("noteId"), std::move(*audio),
                                                   a.text("mimeType"), duration.get<double>(),
                                                   language};
               co_return co_await voiceNotes.recordVoiceNote(std::move(recording));
             });
  table.bind("voiceNotes.readAudio", "A recording read with the owner's session {mimeType, audio}",
             {arg("id", ArgType::kString)}, [&voiceNotes](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await voiceNotes.readAudio(a.text("id"));
             });
  table.bind("voiceNotes.deleteVoiceNote", "Deletes a voice note and its recording",
             {arg("id", ArgType::kString)}, [&voiceNotes](Args a) -> asio::awaitable<Result<json>> {
               auto deleted = co_await voiceNotes.deleteVoiceNote(a.text("id"));
               // Deletion replies null on success.
               if (!deleted) co_return tl::unexpected(deleted.error());
               co_return json();
             });
  table.declareEvent("voiceNotes.changed",
                     "Patch of the voice note list: {upsert, remove, loading, error}");
  table.declareEvent("voiceNotes.progress",
                     "A recording's progress: {noteId, phase: \"uploading\" | \"transcribing\"}");
}

}  // namespace quill
