// Decoding an uploaded recording (WebM/Opus as browsers record, Ogg, MP4/AAC, WAV, ...) into
// 16 kHz mono 16-bit samples, the form speech recognition reads, with FFmpeg's libraries
// reading from memory. At most kMaxSeconds of audio are decoded. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace quill::server::ai {

inline constexpr int kSpeechRate = 16000;
inline constexpr int kMaxSeconds = 600;

// The samples, or why the bytes could not be read as audio.
tl::expected<std::vector<int16_t>, std::string> decodeSpeechAudio(std::string_view bytes);

}  // namespace quill::server::ai
