// The built-in transcriber: English speech recognised by PocketSphinx with Debian's US English
// model (pocketsphinx-en-us), on the 16 kHz samples of audio_decoding. One decoder, created at
// the first use and shared behind a lock (a decoder serves one utterance at a time).
// Any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

struct ps_decoder_s;

namespace quill::server::ai {

// Where the model lives; QUILL_SPEECH_MODEL_DIR overrides it (the folder holding "en-us",
// "en-us.lm.bin" and "cmudict-en-us.dict").
inline constexpr const char* kDefaultSpeechModelDir = "/usr/share/pocketsphinx/model/en-us";

struct Transcript {
  std::string text;
  nlohmann::json segments;  // [{start, end, text}], seconds
};

class OfflineTranscriber {
 public:
  static OfflineTranscriber& shared();
  ~OfflineTranscriber();

  // The words heard in the samples (empty text for silence), or why recognition failed.
  tl::expected<Transcript, std::string> transcribe(const std::vector<int16_t>& samples);

 private:
  OfflineTranscriber() = default;
  std::mutex mutex_;
  ps_decoder_s* decoder_ = nullptr;
  bool failed_ = false;
};

}  // namespace quill::server::ai
