// VoiceNoteStore operations (see voice_note_store.h). Event loop only.
#include "voice/voice_note_store.h"

#include <sodium.h>

#include <ctime>

#include "ai/ai_client.h"
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"

namespace quill {
namespace asio = boost::asio;
namespace {

const char* const kUploadFailed = "Upload failed";

// The record spec RecordStore uses for voice notes. Its query hook adds nothing to queries.
RecordStoreSpec voiceNoteSpec() {
  return {"voiceNotes",           "voice_note",           VoiceNoteStore::kTable,
          VoiceNoteStore::kTable, "Voice note not found", plainRecordFromBackend,
          [](PostgrestQuery&) {}};
}

// sodium's encoded length includes a terminating NUL, so cutting at the first NUL leaves just the
// base64 text.
std::string base64Of(const std::string& bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.find('\0'));
  return text;
}

// "Voice Note - 17/12/2026 14:05" in the device's local time.
std::string titleAt(std::chrono::system_clock::time_point when) {
  // localtime_r fills a caller-owned struct. The 32-byte buffer easily holds the 16-character date
  // and time.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", &local);
  return std::string("Voice Note - ") + text;
}

// An audio content type as given ("audio/webm;codecs=opus"), else "audio/webm".
std::string audioType(const std::string& given) {
  // Passed on only when the value starts with "audio/", is at most 64 characters and has no CR or
  // LF, because it goes into an HTTP header and a multipart part header. For example, "video/mp4"
  // becomes "audio/webm".
  if (given.rfind("audio/", 0) != 0 || given.size() > 64 ||
      given.find_first_of("\r\n") != std::string::npos) {
    return "audio/webm";
  }
  return given;
}

// The message of a failed service answer {status, body}.
std::string failureOf(const json& reply, const std::string& fallback) {
  // Takes the body's "message" string, else its "error" string. A body that is not an object, or
  // has neither string, gives the fallback.
  const json body = reply.value("body", json());
  if (body.is_object()) {
    for (const char* key : {"message", "error"}) {
      if (body.value(key, json()).is_string()) return body[key];
    }
  }
  return fallback;
}

bool succeeded(const json& reply) {
  // A 2xx status is not enough: the body must also be a JSON object.
  const int status = reply.value("status", 0);
  return status >= 200 && status < 300 && reply.value("body", json()).is_object();
}

}  // namespace

VoiceNoteStore::VoiceNoteStore(StoreContext context, AiClient& ai)
    : RecordStore(std::move(context), voiceNoteSpec()), ai_(ai) {}

// Proceeds in steps: upload the audio, create the record with status "uploading", transcribe,
// optionally analyse, then change the record to "completed". A progress event is emitted before
// uploading and before transcribing. A failure after the record is created returns the error and
// leaves the record as stored.
asio::awaitable<Result<json>> VoiceNoteStore::recordVoiceNote(Recording recording) {
  const std::string user = currentUser();
  if (user.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  if (recording.noteId.empty() || recording.audio.empty()) {
    co_return fail(ErrorCode::kInvalidArgs, "A note and a recording are needed");
  }
  // Checked before anything is sent, so an offline recording fails without a partial upload.
  if (!ctx_.backend.isOnline()) {
    co_return fail(ErrorCode::kOffline,
                   "Hors ligne : l'enregistrement sera envoyé quand la connexion reviendra.");
  }
  const std::string noteId = recording.noteId;
  ctx_.events.emit("voiceNotes.progress", {{"noteId", noteId}, {"phase", "uploading"}});

  // The file: private, under the user's prefix, never overwriting.
  const std::string key = user + "/" + newUuid() + ".webm";
  // x-upsert false makes storage refuse an existing key rather than overwrite it. The key is a
  // fresh UUID under the user's id.
  HttpRequest upload{"POST",
                     ctx_.backend.config().url + "/storage/v1/object/" + kBucket + "/" + key,
                     {{"Content-Type", audioType(recording.mimeType)}, {"x-upsert", "false"}},
                     recording.audio};
  auto uploaded = co_await ctx_.backend.sendAsUser(std::move(upload));
  if (!uploaded) co_return fail(ErrorCode::kOffline, uploaded.error().message);
  if (uploaded->status < 200 || uploaded->status >= 300) {
    // Parsed with exceptions off, so a non-JSON error body falls back to kUploadFailed instead of
    // throwing. A JSON object without a message also gives kUploadFailed.
    json body = json::parse(uploaded->body, nullptr, false);
    std::string why = body.is_object() ? body.value("message", std::string(kUploadFailed))
                                       : kUploadFailed;
    co_return fail(ErrorCode::kBackend, why);
  }

  // audio_url keeps "bucket/key", the form that readAudio and deleteVoiceNote check by its bucket
  // prefix.
  json record = stampNew({{"note_id", noteId},
                          {"title", titleAt(ctx_.clock.now())},
                          {"audio_url", std::string(kBucket) + "/" + key},
                          {"audio_file_size", recording.audio.size()},
                          {"duration", recording.duration},
                          {"status", "uploading"},
                          {"tags", json::array()},
                          {"deleted_at", nullptr}},
                         user, ctx_.clock);
  auto stored = co_await createRecord(std::move(record), {}, true);
  if (!stored) co_return tl::unexpected(stored.error());
  const std::string id = idOf(*stored);

  ctx_.events.emit("voiceNotes.progress", {{"noteId", noteId}, {"phase", "transcribing"}});
  // A fresh boundary for each request. The language part is "en" only when asked for; any other
  // value sends "fr".
  const std::string boundary = "quill-voice-" + newUuid();
  std::string form =
      "--" + boundary + "\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\n" +
      (recording.language == "en" ? "en" : "fr") + "\r\n--" + boundary +
      "\r\nContent-Disposition: form-data; name=\"audio\"; filename=\"audio.webm\"\r\n"
      "Content-Type: " +
      audioType(recording.mimeType) + "\r\n\r\n" + recording.audio + "\r\n--" + boundary + "--\r\n";
  auto heard = co_await ai_.postForm("/api/ai/transcribe",
                                     "multipart/form-data; boundary=" + boundary, std::move(form));
  if (!heard) co_return tl::unexpected(heard.error());
  if (!succeeded(*heard))
    co_return fail(ErrorCode::kBackend, failureOf(*heard, "Transcription failed"));
  const json transcript = (*heard)["body"];
  // A missing or non-string "text" gives an empty transcription.
  const std::string text =
      transcript.value("text", json()).is_string() ? transcript["text"].get<std::string>() : "";

  json summary = nullptr, tasks = nullptr;
  // Analysis is asked for only when the transcript holds a non-whitespace character. Otherwise
  // summary and tasks stay null.
  if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
    json analysisRequest = {{"transcription", text}, {"action", "both"}};
    auto analysed = co_await ai_.post("/api/ai/voice-analysis", std::move(analysisRequest));
    if (analysed && succeeded(*analysed)) {  // without it the note is completed all the same
      const json& body = (*analysed)["body"];
      if (body.value("summary", json()).is_string()) summary = body["summary"];
      if (body.value("tasks", json()).is_array()) tasks = body["tasks"];
    }
  }
  // Rereads the local record by id, so the change is stamped against its current copy.
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(local.error());
  json changes = {{"transcription", text},
                  {"transcription_timestamps", transcript.value("segments", json::array())},
                  {"language", transcript.value("language", json())},
                  {"ai_summary", summary},
                  {"extracted_tasks", tasks},
                  {"status", "completed"}};
  auto completed = co_await changeRecord(stampChange(*local, changes, ctx_.clock), {}, true);
  if (!completed) co_return tl::unexpected(completed.error());
  json outcome = {{"voiceNote", *completed}, {"transcription", text}, {"summary", summary}};
  co_return outcome;
}

asio::awaitable<Result<json>> VoiceNoteStore::readAudio(std::string id) {
  auto record = requireRecord(id);
  if (!record) co_return tl::unexpected(record.error());
  const std::string stored = textOf(*record, "audio_url");
  const std::string prefix = std::string(kBucket) + "/";
  // Only paths inside the bucket are fetched. Any other value is reported as not found without a
  // request.
  if (stored.rfind(prefix, 0) != 0) co_return fail(ErrorCode::kNotFound, "Recording not found");
  HttpRequest read{"GET",
                   ctx_.backend.config().url + "/storage/v1/object/authenticated/" + stored,
                   {},
                   ""};
  auto response = co_await ctx_.backend.sendAsUser(std::move(read));
  if (!response) co_return fail(ErrorCode::kOffline, response.error().message);
  // Any status other than 200 is reported as not found.
  if (response->status != 200) co_return fail(ErrorCode::kNotFound, "Recording not found");
  // The returned content type is filtered like an upload's. The audio bytes are sent
  // base64-encoded so they fit in JSON.
  json audio = {{"mimeType", audioType(response->header("content-type"))},
                {"audio", base64Of(response->body)}};
  co_return audio;
}

asio::awaitable<Result<void>> VoiceNoteStore::deleteVoiceNote(std::string id) {
  auto record = requireRecord(id);
  if (!record) co_return tl::unexpected(failWith(record.error()));
  // The audio path is read before the record is soft-deleted.
  const std::string stored = textOf(*record, "audio_url");
  std::vector<std::string> stamped{"updated_at"};
  QueuedChange audit = audited("delete", id, nullptr, nullptr);
  auto deleted = co_await softDelete(id, std::move(stamped), std::move(audit));
  if (!deleted) co_return deleted;
  // The file is removed only after the soft delete succeeds, only when online, and only when its
  // path lies inside the bucket.
  if (ctx_.backend.isOnline() && stored.rfind(std::string(kBucket) + "/", 0) == 0) {
    HttpRequest removal{"DELETE",
                        ctx_.backend.config().url + "/storage/v1/object/" + stored,
                        {},
                        ""};
    auto removed = co_await ctx_.backend.sendAsUser(std::move(removal));
    // A failed file removal does not fail the delete; the user gets an informational toast
    // instead.
    if (!removed || removed->status >= 300) {
      ctx_.events.toast("info", "Le fichier audio n'a pas pu être supprimé",
                        "Il le sera à la prochaine suppression de votre compte.");
    }
  }
  co_return Result<void>{};
}

}  // namespace quill
