// The offline transcriber (see offline_transcriber.h).
#include "ai/speech/offline_transcriber.h"

#include <pocketsphinx.h>

#include <cstdlib>
#include <filesystem>

namespace quill::server::ai {
namespace {

// Frame numbers times 0.01 give seconds: frames 250 to 300 become 2.5 to 3.0 s.
constexpr double kSecondsPerFrame = 0.01;  // PocketSphinx counts 100 frames a second

// The environment variable wins only when it is set and not empty.
std::string modelDir() {
  const char* given = std::getenv("QUILL_SPEECH_MODEL_DIR");
  return given && *given ? given : kDefaultSpeechModelDir;
}

// Fillers and markers the decoder puts between words.
bool isWord(const std::string& word) {
  // Skips entries starting with '<' or '[' and the "++NOISE++" marker, so they reach neither
  // segments nor text.
  return !word.empty() && word[0] != '<' && word[0] != '[' && word != "++NOISE++";
}

}  // namespace

OfflineTranscriber& OfflineTranscriber::shared() {
  // A function-local static is created on the first call, and C++ makes that creation thread-safe.
  static OfflineTranscriber transcriber;
  return transcriber;
}

OfflineTranscriber::~OfflineTranscriber() {
  if (decoder_) ps_free(decoder_);
}

tl::expected<Transcript, std::string> OfflineTranscriber::transcribe(
    const std::vector<int16_t>& samples) {
  std::lock_guard lock(mutex_);
  // The model is loaded on the first call. `failed_` remembers a failed load, so later calls
  // answer at once without loading again.
  if (!decoder_ && !failed_) {
    const std::string dir = modelDir();
    const std::string hmm = dir + "/en-us", lm = dir + "/en-us.lm.bin",
                      dict = dir + "/cmudict-en-us.dict";
    std::error_code missing;
    if (std::filesystem::exists(hmm, missing) && std::filesystem::exists(lm, missing)) {
      cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm",
                                     lm.c_str(), "-dict", dict.c_str(), "-logfn", "/dev/null",
                                     nullptr);
      if (config) decoder_ = ps_init(config);
      // The config is released here because the decoder keeps its own reference to it.
      if (config) cmd_ln_free_r(config);  // the decoder keeps its own reference
    }
    failed_ = decoder_ == nullptr;
  }
  // The model folder is looked up again, so the error names where the model was sought.
  if (!decoder_) return tl::unexpected("the speech model is not installed in " + modelDir());
  if (ps_start_utt(decoder_) < 0) return tl::unexpected(std::string("the recogniser failed"));
  // The whole recording is fed in one call as one complete utterance.
  ps_process_raw(decoder_, samples.data(), samples.size(), FALSE, TRUE);
  ps_end_utt(decoder_);
  Transcript transcript;
  transcript.segments = nlohmann::json::array();
  for (ps_seg_t* segment = ps_seg_iter(decoder_); segment; segment = ps_seg_next(segment)) {
    const std::string word = ps_seg_word(segment);
    if (!isWord(word)) continue;
    int first = 0, last = 0;
    ps_seg_frames(segment, &first, &last);
    // Alternative pronunciations are numbered: "the(2)".
    const std::string spoken = word.substr(0, word.find('('));
    transcript.segments.push_back(
        {{"start", first * kSecondsPerFrame}, {"end", last * kSecondsPerFrame}, {"text", spoken}});
    // Words are joined with single spaces, with no space before the first.
    if (!transcript.text.empty()) transcript.text += ' ';
    transcript.text += spoken;
  }
  return transcript;
}

}  // namespace quill::server::ai
