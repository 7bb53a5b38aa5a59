// Audio decoding (see audio_decoding.h).
#include "ai/speech/audio_decoding.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace quill::server::ai {
namespace {

// The recording is handed to FFmpeg through a buffer of this many bytes (64 KiB).
constexpr int kIoBufferSize = 64 * 1024;

// The recording being read by the demuxer.
struct MemoryReader {
  std::string_view bytes;
  size_t position = 0;
};

// Copies at most `size` bytes from the current position and moves it forward. For 100000 bytes
// read in 65536-byte chunks, the calls return 65536, then 34464, then AVERROR_EOF, which ends the
// demuxer's reading.
int readPacket(void* opaque, uint8_t* buffer, int size) {
  auto* reader = static_cast<MemoryReader*>(opaque);
  const size_t left = reader->bytes.size() - reader->position;
  if (left == 0) return AVERROR_EOF;
  const size_t n = std::min(left, static_cast<size_t>(size));
  std::memcpy(buffer, reader->bytes.data() + reader->position, n);
  reader->position += n;
  return static_cast<int>(n);
}

// AVSEEK_SIZE only asks for the total length. Otherwise AVSEEK_FORCE is masked off and the target
// is made relative to the start, the position or the end. A target outside 0..size returns -1 and
// leaves the position unchanged; seeking to exactly the end is allowed.
int64_t seek(void* opaque, int64_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(opaque);
  const auto size = static_cast<int64_t>(reader->bytes.size());
  if (whence == AVSEEK_SIZE) return size;
  int64_t target = offset;
  if ((whence & ~AVSEEK_FORCE) == SEEK_CUR) target += static_cast<int64_t>(reader->position);
  if ((whence & ~AVSEEK_FORCE) == SEEK_END) target += size;
  if (target < 0 || target > size) return -1;
  reader->position = static_cast<size_t>(target);
  return target;
}

struct FormatClose {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// The buffer is freed through io->buffer, the buffer the context currently holds, and only then is
// the context itself freed.
struct IoFree {
  void operator()(AVIOContext* io) const {
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct CodecFree {
  void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct ResamplerFree {
  void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Appends FFmpeg's own text for the error code to the reason given.
std::string reason(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = "";
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

}  // namespace

// Steps: memory reader, demuxer, best audio stream, decoder, then a resampler to 16 kHz mono S16.
// Samples are gathered until the input ends or the time limit is reached.
tl::expected<std::vector<int16_t>, std::string> decodeSpeechAudio(std::string_view bytes) {
  if (bytes.empty()) return tl::unexpected(std::string("the recording is empty"));
  MemoryReader reader{bytes, 0};
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (!buffer) return tl::unexpected(std::string("out of memory"));
  std::unique_ptr<AVIOContext, IoFree> io(avio_alloc_context(buffer, kIoBufferSize, 0, &reader,
                                                             readPacket, nullptr, seek));
  // When the context cannot be made, it never took over the buffer, so the buffer is freed here.
  if (!io) {
    av_free(buffer);
    return tl::unexpected(std::string("out of memory"));
  }
  AVFormatContext* opened = avformat_alloc_context();
  opened->pb = io.get();
  // On failure avformat_open_input frees the context itself. That is why `opened` is wrapped in a
  // unique_ptr only after it succeeds.
  if (int failed = avformat_open_input(&opened, nullptr, nullptr, nullptr); failed < 0) {
    return tl::unexpected(reason("not a readable recording", failed));
  }
  std::unique_ptr<AVFormatContext, FormatClose> format(opened);
  if (int failed = avformat_find_stream_info(format.get(), nullptr); failed < 0) {
    return tl::unexpected(reason("not a readable recording", failed));
  }
  const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (stream < 0) return tl::unexpected(std::string("the recording holds no audio"));
  const AVCodecParameters* parameters = format->streams[stream]->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  if (!decoder) return tl::unexpected(std::string("this audio format cannot be decoded"));
  std::unique_ptr<AVCodecContext, CodecFree> codec(avcodec_alloc_context3(decoder));
  if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0 ||
      avcodec_open2(codec.get(), decoder, nullptr) < 0) {
    return tl::unexpected(std::string("this audio format cannot be decoded"));
  }

  SwrContext* made = nullptr;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  // A stream with no channel layout gets a mono default, so the resampler has an input layout to
  // convert from.
  if (codec->ch_layout.nb_channels == 0) av_channel_layout_default(&codec->ch_layout, 1);
  if (swr_alloc_set_opts2(&made, &mono, AV_SAMPLE_FMT_S16, kSpeechRate, &codec->ch_layout,
                          codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
      swr_init(made) < 0) {
    swr_free(&made);
    return tl::unexpected(std::string("the audio cannot be converted"));
  }
  std::unique_ptr<SwrContext, ResamplerFree> resampler(made);
  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  std::vector<int16_t> samples;
  // 16000 samples a second times 600 seconds gives a limit of 9,600,000 samples.
  const size_t limit = static_cast<size_t>(kSpeechRate) * kMaxSeconds;

  // swr_get_out_samples gives an upper bound on the output for this frame. `samples` is grown by
  // that much, then shrunk to what swr_convert really wrote, with a negative result counting as 0.
  auto drain = [&]() -> bool {  // false once the limit is reached
    while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
      const int room = swr_get_out_samples(resampler.get(), frame->nb_samples);
      if (room <= 0) continue;
      const size_t at = samples.size();
      samples.resize(at + static_cast<size_t>(room));
      auto* out = reinterpret_cast<uint8_t*>(samples.data() + at);
      const int converted = swr_convert(resampler.get(), &out, room,
                                        const_cast<const uint8_t**>(frame->extended_data),
                                        frame->nb_samples);
      samples.resize(at + static_cast<size_t>(std::max(converted, 0)));
      if (samples.size() >= limit) return false;
    }
    return true;
  };
  bool going = true;
  // Only packets of the chosen stream are decoded. Every packet is unreferenced, used or not,
  // before the next read.
  while (going && av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet->stream_index == stream && avcodec_send_packet(codec.get(), packet.get()) == 0) {
      going = drain();
    }
    av_packet_unref(packet.get());
  }
  // A null packet flushes the decoder so frames it held back are drained too. This step is skipped
  // once the limit has stopped the reading.
  if (going) {
    avcodec_send_packet(codec.get(), nullptr);
    drain();
  }
  // The last frame can overshoot the limit, so the samples are cut to exactly the limit.
  if (samples.size() > limit) samples.resize(limit);
  if (samples.empty()) return tl::unexpected(std::string("the recording holds no sound"));
  return samples;
}

}  // namespace quill::server::ai
