// Pack layout (little-endian): "QPK1", u32 entry count, then per entry u32 path length, path,
// u64 data offset, u64 compressed size, u64 raw size; then the brotli streams; then a u64
// FNV-1a checksum of every byte before it. Any defect makes readPack fail, never crash.
#include "bundle/pack.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <vector>

namespace quill::host {
namespace {

constexpr std::string_view kMagic = "QPK1";

// The 64-bit FNV-1a: start from the FNV offset basis, XOR each byte into the hash, then multiply
// by the FNV prime.
uint64_t fnv1a(std::string_view bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

template <class T>
void put(std::string& out, T value) {
  // Writes the value's bytes lowest first, so the pack is little-endian whatever the host's byte
  // order.
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(char((uint64_t(value) >> (8 * i)) & 0xff));
}

// Reads fixed-size little-endian numbers and byte runs from the pack, refusing to overrun it.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <class T>
  bool get(T& value) {
    // Nothing is read or advanced on failure, so a short input leaves the position where it was.
    if (bytes_.size() - pos_ < sizeof(T)) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= uint64_t(uint8_t(bytes_[pos_ + i])) << (8 * i);
    value = T(v);
    pos_ += sizeof(T);
    return true;
  }
  bool take(size_t n, std::string_view& out) {
    // Comparing against the remaining length, not pos_ + n, keeps a path length near 4 GiB from
    // overflowing; pos_ never passes the end, so the subtraction cannot wrap.
    if (bytes_.size() - pos_ < n) return false;
    out = bytes_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  size_t pos() const { return pos_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

tl::unexpected<Error> corrupt(const std::string& why) {
  return fail(ErrorCode::kCorruptPack, "Corrupt UI bundle: " + why);
}

Result<std::string> compress(std::string_view raw, int quality) {
  // The encoder writes its final size back into `size`, which then trims the buffer.
  std::string out(BrotliEncoderMaxCompressedSize(raw.size()) + 16, '\0');
  size_t size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                             reinterpret_cast<const uint8_t*>(raw.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    return fail(ErrorCode::kCompress, "brotli compression failed");
  }
  out.resize(size);
  return out;
}

}  // namespace

Result<std::string> buildPack(const std::map<std::string, std::string>& files, int quality) {
  // The index and the data are built apart because each entry's offset is the data length so far,
  // counted from the start of the data section, not of the pack.
  std::string index(kMagic);
  put<uint32_t>(index, uint32_t(files.size()));
  std::string data;
  for (const auto& [path, raw] : files) {
    if (path.empty() || path[0] != '/')
      return fail(ErrorCode::kInvalidPath, "bad bundle path: " + path);
    auto packed = compress(raw, quality);
    if (!packed) return tl::unexpected(packed.error());
    put<uint32_t>(index, uint32_t(path.size()));
    index += path;
    put<uint64_t>(index, data.size());
    put<uint64_t>(index, packed->size());
    put<uint64_t>(index, raw.size());
    data += *packed;
  }
  // The checksum covers the magic, the index and every stream, and is appended last.
  std::string pack = index + data;
  put<uint64_t>(pack, fnv1a(pack));
  return pack;
}

Result<std::map<std::string, PackEntry, std::less<>>> readPack(std::string_view bytes) {
  // 16 bytes is the magic plus the 4-byte count and the 8-byte checksum, the smallest a pack can
  // be.
  if (bytes.size() < kMagic.size() + 12 || bytes.substr(0, kMagic.size()) != kMagic) {
    return corrupt("bad magic");
  }
  std::string_view body = bytes.substr(0, bytes.size() - 8);
  uint64_t stored = 0;
  Reader tail(bytes.substr(body.size()));
  tail.get(stored);
  // The checksum is compared before the index is parsed, so damage anywhere is caught before any
  // offset is used.
  if (stored != fnv1a(body)) return corrupt("checksum mismatch");

  Reader in(body);
  std::string_view magic;
  uint32_t count = 0;
  // The magic was already compared above, so this take needs no check.
  in.take(kMagic.size(), magic);
  if (!in.get(count)) return corrupt("truncated index");
  struct Raw {
    std::string path;
    uint64_t offset, size, rawSize;
  };
  std::vector<Raw> index;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    std::string_view path;
    Raw entry{};
    if (!in.get(length) || !in.take(length, path) || !in.get(entry.offset) || !in.get(entry.size) ||
        !in.get(entry.rawSize)) {
      return corrupt("truncated index");
    }
    entry.path = std::string(path);
    index.push_back(std::move(entry));
  }
  // Offsets in the index count from here, the first byte after the index.
  std::string_view data = body.substr(in.pos());
  std::map<std::string, PackEntry, std::less<>> entries;
  for (auto& e : index) {
    // Checking the offset first keeps data.size() - e.offset from wrapping, so the size test
    // cannot overflow. Example: with 100 data bytes, offset 90 and size 20 fail because 20 > 10.
    if (e.offset > data.size() || e.size > data.size() - e.offset)
      return corrupt("entry out of bounds");
    if (e.path.empty() || e.path[0] != '/') return corrupt("bad path " + e.path);
    PackEntry entry{data.substr(e.offset, e.size), e.rawSize};
    // Duplicate paths are refused rather than letting a later entry shadow an earlier one.
    if (!entries.emplace(std::move(e.path), entry).second) return corrupt("duplicate path");
  }
  return entries;
}

Result<std::string> inflateEntry(const PackEntry& entry) {
  // rawSize sizes the output; a stream that decodes to more or fewer bytes fails.
  std::string out(entry.rawSize, '\0');
  size_t size = out.size();
  // A zero-length output buffer needs a valid pointer all the same.
  uint8_t empty = 0;
  uint8_t* target = out.empty() ? &empty : reinterpret_cast<uint8_t*>(out.data());
  if (BrotliDecoderDecompress(entry.compressed.size(),
                              reinterpret_cast<const uint8_t*>(entry.compressed.data()), &size,
                              target) != BROTLI_DECODER_RESULT_SUCCESS ||
      size != entry.rawSize) {
    return corrupt("broken brotli stream");
  }
  return out;
}

std::string inflatePrefix(const PackEntry& entry, size_t limit) {
  // Decoding stops when the limit-sized buffer is full; whatever was written, even nothing on a
  // broken stream, is returned. Example: a 1-byte file with limit 16 leaves 15 bytes free, so one
  // byte is kept.
  std::string out(limit, '\0');
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  size_t availableIn = entry.compressed.size();
  auto* next_in = reinterpret_cast<const uint8_t*>(entry.compressed.data());
  size_t availableOut = out.size();
  auto* next_out = reinterpret_cast<uint8_t*>(out.data());
  BrotliDecoderDecompressStream(state, &availableIn, &next_in, &availableOut, &next_out, nullptr);
  BrotliDecoderDestroyInstance(state);
  out.resize(limit - availableOut);
  return out;
}

}  // namespace quill::host
