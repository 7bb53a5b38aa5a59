// Transcription (see transcription.h).
#include "ai/speech/transcription.h"

#include <sodium.h>

#include "ai/remote/json_post.h"
#include "ai/speech/audio_decoding.h"
#include "ai/speech/offline_transcriber.h"
#include "quill/common/encoding.h"
#include "storage/form_data.h"
#include "util/random.h"

namespace quill::server::ai {
namespace {

// The refusal offline transcription gives for any language other than English.
const char* const kFrenchNeedsProvider =
    "La transcription hors ligne ne reconnaît que l'anglais. Pour le français (ou une autre "
    "langue), ajoutez une clé OpenAI (ou d'un serveur compatible) dans les paramètres du profil.";

// The 32-byte SHA-256 digest becomes 64 hex characters.
std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return common::hexEncode({reinterpret_cast<const char*>(digest), sizeof digest});
}

// Accepts 2 to 8 characters of lowercase letters and '-': "fr" and "pt-br" pass, while "FR" and
// "e" fail.
bool safeLanguage(const std::string& code) {
  if (code.size() < 2 || code.size() > 8) return false;
  for (char c : code) {
    if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
  }
  return true;
}

}  // namespace

tl::expected<TranscriptionRequest, AiRefusal> transcriptionRequestOf(const Request& request) {
  const std::string contentType = request.header("content-type").value_or("");
  const auto boundary = formDataBoundary(contentType);
  if (!isFormData(contentType) || !boundary) {
    return tl::unexpected(
        AiRefusal{400, "Requête invalide : formulaire avec l'enregistrement attendu."});
  }
  // The size limit is checked on the whole body before any parsing.
  if (request.body.size() > kMaxRecordingBytes) {
    return tl::unexpected(AiRefusal{413, "L'enregistrement est trop volumineux (15 Mo au plus)."});
  }
  auto parts = parseFormData(request.body, *boundary);
  if (!parts) return tl::unexpected(AiRefusal{400, "Requête invalide : " + parts.error()});
  TranscriptionRequest asked;
  // French is the default when no non-empty "language" part is sent.
  asked.language = "fr";
  bool hasAudio = false;
  for (const auto& part : *parts) {
    // A later "audio" part replaces an earlier one. A part without a file name gets "audio.webm".
    if (part.name == "audio") {
      asked.audio = std::string(part.bytes);
      asked.fileName = part.fileName.value_or("audio.webm");
      hasAudio = true;
    } else if (part.name == "language" && !part.bytes.empty()) {
      asked.language = std::string(part.bytes);
    }
  }
  if (!hasAudio || asked.audio.empty()) {
    return tl::unexpected(AiRefusal{400, "Aucun enregistrement reçu."});
  }
  if (!safeLanguage(asked.language)) {
    // At most 16 characters of the refused code are echoed back.
    return tl::unexpected(AiRefusal{400, "Langue inconnue : " + asked.language.substr(0, 16)});
  }
  // The key holds the audio's hash and the language, so the same recording asked in another
  // language is a separate entry.
  asked.cacheKey = {{"audio", sha256Hex(asked.audio)}, {"language", asked.language}};
  return asked;
}

tl::expected<json, AiRefusal> offlineTranscription(const TranscriptionRequest& request) {
  // Only English can be transcribed offline; any other language gets 422 with the hint to add a
  // key.
  if (request.language != "en") return tl::unexpected(AiRefusal{422, kFrenchNeedsProvider});
  auto samples = decodeSpeechAudio(request.audio);
  if (!samples) {
    return tl::unexpected(AiRefusal{400, "Enregistrement illisible : " + samples.error()});
  }
  auto heard = OfflineTranscriber::shared().transcribe(*samples);
  if (!heard)
    return tl::unexpected(AiRefusal{503, "Transcription indisponible : " + heard.error()});
  // The duration is samples divided by 16000: 48000 samples give 3.0 seconds.
  return json{{"text", heard->text},
              {"segments", heard->segments},
              {"language", "en"},
              {"duration", double(samples->size()) / kSpeechRate}};
}

tl::expected<RemoteAnswer, AiRefusal> remoteTranscription(const ProviderEndpoints& endpoints,
                                                          const RemoteModel& model,
                                                          const TranscriptionRequest& request) {
  // Only the "openai" provider is sent audio; any other gets 422.
  if (model.provider != "openai") {
    return tl::unexpected(AiRefusal{
        422, "Ce fournisseur ne transcrit pas l'audio : ajoutez une clé OpenAI (ou compatible)."});
  }
  // The multipart boundary is "quill-" followed by a random hex token.
  const std::string boundary = "quill-" + randomHexToken(8);
  std::string body;
  // Appends one text part of the multipart body.
  auto field = [&](const std::string& name, const std::string& value) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
            value + "\r\n";
  };
  field("model", "whisper-1");
  field("response_format", "verbose_json");
  field("language", request.language);
  // The file part is always named "audio.webm" with a generic content type, whatever name was
  // uploaded.
  body += "--" + boundary +
          "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.webm\"\r\n"
          "Content-Type: application/octet-stream\r\n\r\n" +
          request.audio + "\r\n--" + boundary + "--\r\n";
  const JsonReply reply = postBody(endpoints.openAiBaseUrl + "/audio/transcriptions",
                                   {"Authorization: Bearer " + model.key},
                                   "multipart/form-data; boundary=" + boundary, body,
                                   endpoints.timeout);
  // A status outside 2xx is turned into the provider's status and message by providerFailure.
  if (reply.status < 200 || reply.status >= 300) {
    const ProviderFailure failure = providerFailure(model.provider, reply.status, reply.failure);
    return tl::unexpected(AiRefusal{failure.status, failure.message});
  }
  // Parsing does not throw: a body that is not JSON gives a value that fails the object check
  // below.
  const json answer = json::parse(reply.body, nullptr, false);
  if (!answer.is_object() || !answer.value("text", json()).is_string()) {
    return tl::unexpected(AiRefusal{502, "La réponse du fournisseur OpenAI est illisible."});
  }
  json segments = json::array();
  if (answer.value("segments", json()).is_array()) {
    for (const auto& segment : answer["segments"]) {
      // Segments without string text are skipped. A missing start or end becomes 0.
      if (!segment.is_object() || !segment.value("text", json()).is_string()) continue;
      segments.push_back({{"start", segment.value("start", 0.0)},
                          {"end", segment.value("end", 0.0)},
                          {"text", segment["text"]}});
    }
  }
  // The language the provider reports is preferred over the one requested.
  const std::string language = answer.value("language", json()).is_string()
                                   ? answer["language"].get<std::string>()
                                   : request.language;
  json result = {{"text", answer["text"]},
                 {"segments", std::move(segments)},
                 {"language", language}};
  // The duration is copied only when the provider sends it as a number.
  if (answer.value("duration", json()).is_number()) result["duration"] = answer["duration"];
  return RemoteAnswer{std::move(result), 0};
}

}  // namespace quill::server::ai
