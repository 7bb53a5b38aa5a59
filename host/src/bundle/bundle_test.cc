// The pack round trip (sizes, binary bytes, UTF-8 paths), refusal of damaged packs, and bundle
// lookup with its fallbacks over a small real pack.
#include "bundle/bundle.h"

#include <gtest/gtest.h>

#include <random>

namespace quill::host {
namespace {

// A fixed seed keeps the data, and so any failure, the same on every run; random bytes also barely
// compress.
std::string randomBytes(size_t size) {
  std::mt19937 rng(42);
  std::string out(size, '\0');
  for (auto& c : out) c = char(rng());
  return out;
}

// Each of the 256 byte values once, in order, zero bytes included.
std::string allBytes() {
  std::string out;
  for (int i = 0; i < 256; ++i) out.push_back(char(i));
  return out;
}

TEST(PackTest, RoundTripsEveryKindOfFile) {
  // The files cover an empty file, a one-byte file, every byte value, a 3 MiB block and a
  // non-ASCII path.
  const std::map<std::string, std::string> files = {
      {"/empty", ""},
      {"/one", "x"},
      {"/all-bytes.bin", allBytes()},
      {"/big.bin", randomBytes(3 << 20)},
      {"/dossier/été.txt", "café"},
  };
  // Qualities 0 and 9 check that reading does not depend on how hard the encoder worked.
  for (int quality : {0, 9}) {
    auto pack = buildPack(files, quality);
    ASSERT_TRUE(pack) << pack.error().message;
    auto entries = readPack(*pack);
    ASSERT_TRUE(entries) << entries.error().message;
    ASSERT_EQ(entries->size(), files.size());
    for (const auto& [path, bytes] : files) {
      auto inflated = inflateEntry(entries->at(path));
      ASSERT_TRUE(inflated) << path;
      EXPECT_EQ(*inflated, bytes) << path;
      // The 4-byte prefix also checks the short cases: for the empty and one-byte files the prefix
      // is the whole file.
      EXPECT_EQ(inflatePrefix(entries->at(path), 4), bytes.substr(0, 4)) << path;
    }
  }
}

TEST(PackTest, RefusesDamagedPacks) {
  auto pack = buildPack({{"/index.html", "<html>hello</html>"}, {"/a.js", "let a = 1;"}}, 5);
  ASSERT_TRUE(pack);
  std::string badMagic = *pack;
  badMagic[0] = 'X';
  // Covers empty input, the bare magic, a changed magic, a pack missing its last byte and a
  // 20-byte head.
  std::vector<std::string> damaged = {"", "QPK1", badMagic, pack->substr(0, pack->size() - 1),
                                      pack->substr(0, 20)};
  // Single flipped bits: offset 5 falls in the entry count, 12 in the first path, and size - 12
  // four bytes before the 8-byte checksum; each must be refused.
  for (size_t at : {size_t(5), size_t(12), pack->size() / 2, pack->size() - 12}) {
    std::string flipped = *pack;
    flipped[at] ^= 0x40;
    damaged.push_back(flipped);
  }
  for (const auto& bytes : damaged) {
    auto entries = readPack(bytes);
    ASSERT_FALSE(entries) << "accepted a damaged pack of " << bytes.size() << " bytes";
    EXPECT_EQ(entries.error().code, ErrorCode::kCorruptPack);
  }
  // A path without a leading slash is refused when building, not only when reading.
  EXPECT_FALSE(buildPack({{"no-slash", "x"}}, 5));
}

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pack_ = *buildPack({{"/index.html", "root page"},
                        {"/tasks/index.html", "tasks page"},
                        {"/login.html", "login page"},
                        {"/a b.txt", "spaced"},
                        {"/manifest.json", "{}"},
                        {"/icon.svg", "<svg/>"},
                        {"/404.html", "not found page"}},
                       5);
    bundle_ = std::make_unique<Bundle>(*Bundle::load(pack_));
  }
  // The pack is a member because the bundle's entries point into its bytes, which must outlive
  // them.
  std::string pack_;
  std::unique_ptr<Bundle> bundle_;
};

TEST_F(BundleTest, ResolvesPathsWithFallbacks) {
  struct Case {
    std::string path, key, body, mime;
  };
  // Each case shows one rule: "" and "/" map to the root page, "/tasks" to its index page,
  // "/login" to "/login.html", an escaped space is decoded, and an unknown path falls back to
  // "/index.html".
  const std::vector<Case> cases = {
      {"", "/index.html", "root page", "text/html"},
      {"/", "/index.html", "root page", "text/html"},
      {"/tasks", "/tasks/index.html", "tasks page", "text/html"},
      {"/tasks/", "/tasks/index.html", "tasks page", "text/html"},
      {"/tasks/index.html", "/tasks/index.html", "tasks page", "text/html"},
      {"/login", "/login.html", "login page", "text/html"},
      {"/a%20b.txt", "/a b.txt", "spaced", "text/plain"},
      {"/manifest.json", "/manifest.json", "{}", "application/json"},
      {"/icon.svg", "/icon.svg", "<svg/>", "image/svg+xml"},
      {"/no/such/page", "/index.html", "root page", "text/html"},
  };
  for (const auto& c : cases) {
    auto file = bundle_->get(c.path);
    ASSERT_TRUE(file) << c.path;
    EXPECT_EQ(file->key, c.key) << c.path;
    EXPECT_EQ(file->bytes, c.body) << c.path;
    EXPECT_EQ(file->mimeType, c.mime) << c.path;
  }
}

TEST_F(BundleTest, CompressedLookupKeepsTheBrotliStream) {
  auto file = bundle_->getCompressed("/tasks");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->brotli);
  EXPECT_EQ(file->mimeType, "text/html");
  // 10 is the length of "tasks page"; inflating the returned bytes shows they are the stored
  // stream.
  EXPECT_EQ(*inflateEntry(PackEntry{file->bytes, 10}), "tasks page");
}

// Without "/index.html" the last fallback is missing too, so lookup fails with "not found".
TEST(BundleWithoutRootTest, UnknownPathIsNotFound) {
  auto pack = *buildPack({{"/a.js", "x"}}, 5);
  auto bundle = Bundle::load(pack);
  ASSERT_TRUE(bundle);
  auto file = bundle->get("/missing");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().message, "not found");
}

}  // namespace
}  // namespace quill::host
