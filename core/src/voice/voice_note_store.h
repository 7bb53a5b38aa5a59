// VoiceNoteStore keeps the signed-in user's voice notes (recordings made for a note, with their
// transcription) on the shared record-store body, and runs a recording's whole path: the audio
// uploaded to the private storage bucket under the user's prefix, the record stored (status
// "uploading"), the transcription and the analysis asked of the AI service, and the record
// completed with them (a real, checked write; a failure leaves the record "uploading" and says
// why). Recordings are read back with the owner's session only. Publishes "voiceNotes.changed"
// and "voiceNotes.progress" {noteId, phase}. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "stores/record_store.h"

namespace quill {

class AiClient;

class VoiceNoteStore : public RecordStore {
 public:
  static constexpr const char* kTable = "voice_notes";
  static constexpr const char* kBucket = "voice-notes";

  VoiceNoteStore(StoreContext context, AiClient& ai);

  boost::asio::awaitable<void> fetchVoiceNotes() { co_await fetchAndMerge(); }

  struct Recording {
    std::string noteId;
    std::string audio;  // the recording's bytes
    std::string mimeType;
    double duration = 0;   // seconds
    std::string language;  // "fr", "en"
  };
  // Uploads, records, transcribes and analyses one recording: {voiceNote, transcription,
  // summary}. Online only.
  boost::asio::awaitable<Result<json>> recordVoiceNote(Recording recording);
  // The recording's bytes and type, read with the owner's session: {mimeType, audio (base64)}.
  boost::asio::awaitable<Result<json>> readAudio(std::string id);
  // Deletes the record (queued while offline) and, online, its audio file.
  boost::asio::awaitable<Result<void>> deleteVoiceNote(std::string id);

 private:
  AiClient& ai_;
};

}  // namespace quill
