// Self-update against a release feed served on loopback: version order, minisign signatures
// (one made by the minisign tool itself), manifests, the download with its progress, refusals
// (bad signature, truncated file, downgrade, package install) that replace nothing, and the
// replacement at start with its rollback.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "env/http_transport.h"
#include "http/http_server.h"
#include "quill/install_place.h"
#include "test_backend.h"
#include "updater/minisign.h"
#include "updater/release_feed.h"
#include "updater/update_service.h"
#include "updater/version_order.h"

namespace quill::updater {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Reads the file as raw bytes into a string, with no newline translation.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Truncates and writes in binary mode, so the file holds exactly the given bytes.
void writeFile(const fs::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// Standard padded base64 through libsodium. sodium_base64_encoded_len counts a terminating NUL, so
// 3 bytes give a length of 5, of which 4 are kept.
std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // Drops the NUL that sodium_bin2base64 writes into the last counted byte.
  out.resize(out.size() - 1);
  return out;
}

// A signing key and minisign texts made with it ("ED": prehashed), as a release would carry.
struct SigningKey {
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  std::string keyId;
  // The key id is eight copies of idByte, so keys built from different bytes carry different ids.
  // sodium_init must succeed before a key pair is made.
  explicit SigningKey(char idByte) : keyId(8, idByte) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    crypto_sign_keypair(publicKey, secretKey);
  }
  // Lays the key out as a minisign public key file: an untrusted comment line, then base64 of
  // "Ed", the 8-byte key id and the 32-byte Ed25519 public key.
  std::string publicFile() const {
    std::string bytes = "Ed" + keyId + std::string(reinterpret_cast<const char*>(publicKey), 32);
    return "untrusted comment: minisign public key\n" + base64(bytes) + "\n";
  }
  // Prehashed form: the content is hashed with crypto_generichash at its 64-byte maximum, and that
  // digest is signed. The global signature covers the signature bytes followed by the trusted
  // comment, so any change to the comment breaks it. The whole text is returned base64-encoded, a
  // form the verifier accepts (see MinisignTest).
  std::string sign(std::string_view content, const std::string& comment = "release") const {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest,
                       reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                       nullptr, 0);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, digest, sizeof digest, secretKey);
    std::string sig(reinterpret_cast<const char*>(signature), 64);
    std::string global = sig + comment;
    unsigned char globalSignature[crypto_sign_BYTES];
    crypto_sign_detached(globalSignature, nullptr,
                         reinterpret_cast<const unsigned char*>(global.data()), global.size(),
                         secretKey);
    return base64("untrusted comment: signature\n" + base64("ED" + keyId + sig) +
                  "\ntrusted comment: " + comment + "\n" +
                  base64(std::string(reinterpret_cast<const char*>(globalSignature), 64)) + "\n");
  }
};

// Each case gives the expected sign of comparing a with b. The loop reduces compareVersions to -1,
// 0 or 1, since only the sign matters. "0.10.0" beats "0.9.9" because parts compare as numbers.
// "1.0.0-1" precedes "1.0.0-alpha" because numeric identifiers sort before text. The "v" prefix
// and "+build" metadata change nothing.
TEST(VersionOrderTest, ReleasesAndPreReleasesSortAsSemanticVersions) {
  struct Case {
    const char *a, *b;
    int order;
  } cases[] = {{"0.2.0", "0.2.0", 0},
               {"0.2.1", "0.2.0", 1},
               {"0.10.0", "0.9.9", 1},
               {"1.0.0-beta", "1.0.0", -1},
               {"1.0.0-beta.2", "1.0.0-beta.11", -1},
               {"1.0.0-alpha", "1.0.0-alpha.1", -1},
               {"1.0.0-1", "1.0.0-alpha", -1},
               {"v1.2.3+build.5", "1.2.3", 0}};
  for (const auto& c : cases) {
    auto a = parseVersion(c.a), b = parseVersion(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    const int order = compareVersions(*a, *b);
    EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
  }
  // Refused inputs: empty, two or four core parts, a leading zero, a non-numeric part, an empty
  // pre-release after "-", and an empty identifier between dots.
  for (const char* bad : {"", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b"}) {
    EXPECT_FALSE(parseVersion(bad)) << bad;
  }
}

// The fixtures were signed by the minisign tool. The key is accepted as the whole file, as base64
// of the file, or as its key line alone. The signature is accepted raw or base64-encoded. Success
// returns the trusted comment.
TEST(MinisignTest, SignaturesMadeByTheMinisignToolAreCheckedInEveryKeyForm) {
  const fs::path data = fs::path(QUILL_SOURCE_DIR) / "core/src/updater/testdata";
  const std::string keyFile = readFile(data / "release-test.pub");
  const std::string content = readFile(data / "artifact.bin");
  const std::string signature = readFile(data / "artifact.bin.minisig");
  // Everything after the first newline: the key file without its untrusted comment line.
  const std::string keyLine = keyFile.substr(keyFile.find('\n') + 1);
  for (const std::string& form : {keyFile, base64(keyFile), keyLine}) {
    auto key = parsePublicKey(form);
    ASSERT_TRUE(key) << form;
    for (const std::string& sig : {signature, base64(signature)}) {
      auto verified = verifySignature(*key, sig, content);
      ASSERT_TRUE(verified) << verified.error().message;
      EXPECT_EQ(*verified, "quill-marke 0.2.1 test artifact");
    }
  }
  auto key = parsePublicKey(keyFile);
  std::string changed = content;
  // Flipping one bit of the first content byte must fail verification with code kUpdate.
  changed[0] ^= 1;
  EXPECT_EQ(verifySignature(*key, signature, changed).error().code, ErrorCode::kUpdate);
  std::string forgedComment = signature;
  // Rewrites four characters inside the trusted comment, which the global signature covers, so
  // verification must fail.
  forgedComment.replace(forgedComment.find("test artifact"), 4, "evil");
  EXPECT_FALSE(verifySignature(*key, forgedComment, content));
  EXPECT_FALSE(verifySignature(*key, "not a signature", content));
  // Four base64 characters hold at most three bytes, too few for a key id and a public key.
  EXPECT_FALSE(parsePublicKey("RWQ="));

  // A well-formed signature from a key with another id must be refused with a message naming the
  // other key, not a generic mismatch.
  SigningKey other('x');
  auto otherVerdict = verifySignature(*key, other.sign(content), content);
  ASSERT_FALSE(otherVerdict);
  EXPECT_NE(otherVerdict.error().message.find("autre clé"), std::string::npos);
}

// The expected address shows {{target}} becoming linux, {{arch}} x86_64, {{current_version}} the
// running 0.2.0 and {{bundle_type}} bin.
TEST(ReleaseFeedTest, AddressesAndManifests) {
  const Target target{"0.2.0"};
  EXPECT_EQ(
      feedAddress("https://r.example/{{target}}/{{arch}}/{{current_version}}?k={{bundle_type}}",
                  target),
      "https://r.example/linux/x86_64/0.2.0?k=bin");
  // Placeholders are also recognised percent-encoded, with upper or lower case hex digits.
  EXPECT_EQ(feedAddress("https://r.example/%7B%7Btarget%7D%7D-%7b%7barch%7d%7d", target),
            "https://r.example/linux-x86_64");

  // From a manifest listing several platforms, only the linux-x86_64 entry is taken.
  auto both = releaseFor(
      R"({"version":"0.3.0","notes":"Nouveautés","pub_date":"2026-12-01T10:00:00Z",
          "platforms":{"windows-x86_64":{"url":"w","signature":"s"},
                       "linux-x86_64":{"url":"https://r.example/q","signature":"c2ln"}}})",
      target);
  ASSERT_TRUE(both) << both.error().message;
  EXPECT_EQ(both->url, "https://r.example/q");
  EXPECT_EQ(both->notes, "Nouveautés");
  // A flat manifest with url and signature at the top level is accepted too.
  auto flat = releaseFor(R"({"version":"0.3.0","url":"u","signature":"s"})", target);
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->url, "u");

  // Each refusal must name its cause in the given words: a non-JSON body, an invalid version, no
  // entry for this platform, or an entry without a signature.
  struct Bad {
    const char *body, *words;
  } bad[] = {{"<html>", "manifeste JSON"},
             {R"({"version":"trois","url":"u","signature":"s"})", "version valide"},
             {R"({"version":"0.3.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})",
              "linux-x86_64"},
             {R"({"version":"0.3.0","platforms":{"linux-x86_64":{"url":"u"}}})", "signature"}};
  for (const auto& b : bad) {
    auto refused = releaseFor(b.body, target);
    ASSERT_FALSE(refused) << b.body;
    EXPECT_NE(refused.error().message.find(b.words), std::string::npos) << refused.error().message;
  }
}

// A release feed and its artifacts on loopback; `manifest` and the files may change between
// requests. "/short" answers with a Content-Length larger than what it sends.
class ReleaseServer {
 public:
  // The handler captures this. server_ is declared after the fields the handler reads, so those
  // exist before the server is built.
  ReleaseServer()
      : server_({}, [this](const server::Request& request) { return answer(request); }) {
    server_.bind();
    server_.start();
  }
  ~ReleaseServer() { server_.stop(); }
  // Uses the port the server reports after binding.
  std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

  // Guards every field below. Tests lock it to change them while a request may be in progress.
  std::mutex mutex;
  // 204 is answered with no body. Any other value is sent as the status, with the manifest as the
  // body.
  int feedStatus = 200;
  std::string manifest;
  std::map<std::string, std::string> files;
  // Records the feed path last requested, so a test can check how the placeholders were expanded.
  std::string lastFeedPath;

 private:
  server::Response answer(const server::Request& request) {
    std::lock_guard lock(mutex);
    if (request.path.starts_with("/feed/")) {
      lastFeedPath = request.path;
      if (feedStatus == 204) return server::Response::empty(204);
      server::Response response;
      response.status = feedStatus;
      response.body = manifest;
      response.setHeader("Content-Type", "application/json");
      return response;
    }
    // Any path registered in files is served as an octet stream. Every other path gets a JSON 404.
    if (auto file = files.find(request.path); file != files.end()) {
      server::Response response;
      response.body = file->second;
      response.setHeader("Content-Type", "application/octet-stream");
      return response;
    }
    return server::Response::json(404, {{"message", "absent"}});
  }
  server::HttpServer server_;
};

// Answers every connection with a declared length of 1,000 bytes and sends only 10.
class TruncatingServer {
 public:
  TruncatingServer() {
    // The address port is left at zero, so the kernel picks a free loopback port, which
    // getsockname reads back.
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Serves one connection only. It reads the request once without parsing it, sends headers
    // promising 1000 bytes and a 10-byte body, then closes, so the client sees the body end early.
    thread_ = std::thread([this] {
      int client = accept(listener_, nullptr, nullptr);
      // accept fails once the destructor shuts the listener down, which lets the thread end when
      // no request ever came.
      if (client < 0) return;
      char buffer[4096];
      (void)!read(client, buffer, sizeof buffer);
      const std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n0123456789";
      (void)!write(client, answer.data(), answer.size());
      close(client);
    });
  }
  ~TruncatingServer() {
    // shutdown unblocks a pending accept so that join can return.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/short"; }

 private:
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
};

// Each test gets a temporary folder holding an executable "old program" at app/quill-marke, a
// loopback feed and a curl transport. The signer's public key is the key the service is given.
class UpdateServiceTest : public ::testing::Test {
 protected:
  UpdateServiceTest() : transport_(makeCurlTransport()), signer_('k') {
    program_ = dir_.path() / "app" / "quill-marke";
    fs::create_directories(program_.parent_path());
    writeFile(program_, "old program");
    // Gives the owner read, write and execute on the fake program.
    fs::permissions(program_, fs::perms::owner_all);
  }

  // The default feed uses the target, arch and version placeholders. dpkgInfo points inside the
  // temporary folder, at a folder that exists only when a test creates it.
  UpdateService service(std::vector<std::string> feeds = {}) {
    if (feeds.empty()) feeds = {feed_.base() + "/feed/{{target}}-{{arch}}/{{current_version}}"};
    return UpdateService(UpdaterConfig{std::move(feeds), signer_.publicFile(), program_, "0.2.0",
                                       dir_.path() / "dpkg"},
                         *transport_);
  }

  // Serves content at path and rewrites the manifest to offer version. By default the signature is
  // a valid one made by signer_. A path starting with "http" is used as the full URL, so the
  // download can be pointed at another server.
  void publish(const std::string& version, const std::string& content, std::string signature = "",
               std::string path = "/files/quill-marke") {
    if (signature.empty()) signature = signer_.sign(content);
    std::lock_guard lock(feed_.mutex);
    feed_.files[path] = content;
    const std::string url = path.starts_with("http") ? path : feed_.base() + path;
    feed_.manifest =
        json{{"version", version},
             {"notes", "Corrections"},
             {"pub_date", "2026-12-16T08:00:00Z"},
             {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}}
            .dump();
  }

  TempDir dir_;
  ReleaseServer feed_;
  std::unique_ptr<HttpTransport> transport_;
  SigningKey signer_;
  fs::path program_;
};

// A 204 from the feed means no newer release: check succeeds with nothing. The requested path
// shows the placeholders expanded.
TEST_F(UpdateServiceTest, NoNewerReleaseAnswersNothing) {
  auto updates = service();
  {
    std::lock_guard lock(feed_.mutex);
    feed_.feedStatus = 204;
  }
  auto noContent = updates.check();
  ASSERT_TRUE(noContent) << noContent.error().message;
  EXPECT_FALSE(*noContent);
  EXPECT_EQ(feed_.lastFeedPath, "/feed/linux-x86_64/0.2.0");
  {
    std::lock_guard lock(feed_.mutex);
    feed_.feedStatus = 200;
  }
  // A version equal to or below the running 0.2.0 is not offered. downloadAndStage then refuses
  // because check kept no release.
  for (const char* version : {"0.2.0", "0.1.9"}) {  // the same version, and a downgrade
    publish(version, "older program");
    auto same = updates.check();
    ASSERT_TRUE(same) << same.error().message;
    EXPECT_FALSE(*same) << version;
    auto refused = updates.downloadAndStage(version, [](const json&) {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Aucune mise a jour disponible.");
  }
  // Neither the program nor the staging area was touched.
  EXPECT_EQ(readFile(program_), "old program");
  EXPECT_FALSE(stagedVersion(program_));
}

TEST_F(UpdateServiceTest, FeedsAreTriedInOrderAndFailuresExplained) {
  publish("0.2.1", "new program");
  // Port 9 on loopback is expected to refuse connections, so the first feed fails and the second
  // answers. Any /feed/ path returns the manifest.
  auto found = service({"http://127.0.0.1:9/unreachable", feed_.base() + "/feed/x"}).check();
  ASSERT_TRUE(found) << found.error().message;
  ASSERT_TRUE(*found);
  EXPECT_EQ((*found)->version, "0.2.1");

  {
    std::lock_guard lock(feed_.mutex);
    // When every feed fails, the error carries the HTTP status. With no feed configured, it points
    // to the --update-feed option.
    feed_.feedStatus = 500;
  }
  auto failed = service().check();
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().message.find("500"), std::string::npos);
  auto none = UpdateService(UpdaterConfig{{}, "", program_, "0.2.0"}, *transport_).check();
  ASSERT_FALSE(none);
  EXPECT_NE(none.error().message.find("--update-feed"), std::string::npos);
}

TEST_F(UpdateServiceTest, ASignedNewerReleaseIsDownloadedWithProgressAndStaged) {
  // At 300 KiB the transfer is expected to come in chunks. At least Started, one Progress and
  // Finished must be reported.
  const std::string content(300 * 1024, 'n');
  publish("0.2.1", content);
  auto updates = service();
  auto found = updates.check();
  ASSERT_TRUE(found && *found);
  json described = updates.describe(**found);
  EXPECT_EQ(described["available"], true);
  EXPECT_EQ(described["currentVersion"], "0.2.0");
  EXPECT_EQ(described["date"], "2026-12-16T08:00:00Z");
  EXPECT_EQ(described["body"], "Corrections");

  std::vector<json> events;
  auto staged = updates.downloadAndStage("0.2.1", [&](const json& e) { events.push_back(e); });
  ASSERT_TRUE(staged) << staged.error().message;
  EXPECT_EQ(*staged, "0.2.1");
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front()["event"], "Started");
  EXPECT_EQ(events.front()["contentLength"], content.size());
  EXPECT_EQ(events.back()["event"], "Finished");
  EXPECT_EQ(events.back()["percent"], 100.0);
  EXPECT_EQ(events.back()["transferred"], content.size());
  // The chunk lengths of the Progress events must add up to the whole file, so a chunk that is
  // missed or counted twice shows up.
  int64_t chunks = 0;
  for (const json& e : events) {
    if (e["event"] == "Progress") chunks += e["chunkLength"].get<int64_t>();
  }
  EXPECT_EQ(chunks, int64_t(content.size()));
  EXPECT_EQ(stagedVersion(program_), "0.2.1");
  EXPECT_EQ(updates.status()["staged"], "0.2.1");
  EXPECT_EQ(readFile(program_), "old program");  // replaced only at the next start
}

TEST_F(UpdateServiceTest, BadSignaturesAndTruncatedDownloadsReplaceNothing) {
  SigningKey stranger('s');
  TruncatingServer truncating;
  // An empty url means the file is served by the feed server. words is a fragment the error
  // message must contain. The truncated case signs exactly the ten bytes that are sent, so only
  // the length check can refuse it.
  struct Case {
    const char* what;
    std::string signature, url, words;
  } cases[] = {
      {"signed by another key", stranger.sign("new program"), "", "autre clé"},
      {"signature of other bytes", signer_.sign("other program"), "", "ne correspond pas"},
      {"signature unreadable", base64("garbage"), "", "illisible"},
      {"truncated download", signer_.sign("0123456789"), truncating.url(), "incomplet"},
  };
  auto updates = service();
  // After each case, nothing may be staged and no partial download file may remain in the staging
  // folder.
  for (const auto& c : cases) {
    publish("0.3.0", "new program", c.signature, c.url.empty() ? "/files/quill-marke" : c.url);
    ASSERT_TRUE(updates.check());
    auto refused = updates.downloadAndStage("0.3.0", [](const json&) {});
    ASSERT_FALSE(refused) << c.what;
    EXPECT_NE(refused.error().message.find(c.words), std::string::npos)
        << c.what << ": " << refused.error().message;
    EXPECT_FALSE(stagedVersion(program_)) << c.what;
    EXPECT_FALSE(fs::exists(stagingFolder(program_) / "download.part")) << c.what;
  }
  // After all the refusals, a start finds nothing to install and the program is unchanged.
  std::string note;
  EXPECT_EQ(prepareStart(program_, note), StartAction::Continue);
  EXPECT_EQ(readFile(program_), "old program");
}

TEST_F(UpdateServiceTest, AProgramThePackageManagerInstalledIsNeverReplaced) {
  // A dpkg .list file naming the program's canonical path marks it as installed by the package
  // manager. status reports this and downloadAndStage refuses.
  fs::create_directories(dir_.path() / "dpkg");
  writeFile(dir_.path() / "dpkg" / "quill-marke.list",
            "/.\n/usr\n" + fs::weakly_canonical(program_).string() + "\n");
  publish("0.2.1", "new program");
  auto updates = service();
  json status = updates.status();
  EXPECT_EQ(status["supported"], false);
  EXPECT_EQ(status["installKind"], "package");
  EXPECT_NE(status["reason"].get<std::string>().find("gestionnaire de paquets"), std::string::npos);
  ASSERT_TRUE(updates.check());
  auto refused = updates.downloadAndStage("0.2.1", [](const json&) {});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("gestionnaire de paquets"), std::string::npos);
  EXPECT_EQ(readFile(program_), "old program");
  // A program under /usr/bin is classed as a package install even with no dpkg information folder
  // present.
  EXPECT_EQ(inspectInstall("/usr/bin/quill-marke", dir_.path() / "none").kind,
            InstallKind::Package);
}

// Each prepareStart call stands for one program start. Installed means the staged file has
// replaced the program and the old one is kept as "previous". The next start continues, and
// confirmStarted then drops the previous copy. Without confirmation, the start after the new
// version's first start restores the previous program and asks for a restart.
TEST(InstallPlaceTest, AStagedReleaseReplacesTheProgramAtStartAndRollsBackIfItNeverStarts) {
  TempDir dir;
  const fs::path program = dir.path() / "quill-marke";
  // ASSERT_TRUE inside a lambda returning void only leaves the lambda; it does not end the test.
  auto stage = [&](const std::string& content, const std::string& version) {
    writeFile(dir.path() / "download", content);
    ASSERT_TRUE(stageRelease(program, dir.path() / "download", version));
  };
  writeFile(program, "v1");
  std::string note;

  // Installed, started, confirmed: the old program is gone.
  stage("v2", "0.2.1");
  EXPECT_EQ(prepareStart(program, note), StartAction::Installed);
  EXPECT_TRUE(awaitingConfirmation(program));
  EXPECT_EQ(readFile(program), "v2");
  // The installed file must be executable by its owner.
  EXPECT_TRUE((fs::status(program).permissions() & fs::perms::owner_exec) != fs::perms::none);
  EXPECT_EQ(readFile(stagingFolder(program) / "previous"), "v1");
  EXPECT_EQ(prepareStart(program, note), StartAction::Continue);  // the new version's first start
  confirmStarted(program);
  EXPECT_FALSE(awaitingConfirmation(program));
  EXPECT_FALSE(fs::exists(stagingFolder(program) / "previous"));
  EXPECT_EQ(prepareStart(program, note), StartAction::Continue);
  EXPECT_EQ(readFile(program), "v2");

  // Installed and started but never confirmed: the next start brings the previous one back.
  stage("v3", "0.2.2");
  EXPECT_EQ(prepareStart(program, note), StartAction::Installed);
  EXPECT_EQ(prepareStart(program, note), StartAction::Continue);
  EXPECT_EQ(readFile(program), "v3");
  EXPECT_EQ(prepareStart(program, note), StartAction::Restart);
  EXPECT_EQ(readFile(program), "v2");
  EXPECT_EQ(prepareStart(program, note), StartAction::Continue);
  EXPECT_FALSE(stagedVersion(program));
}

}  // namespace
}  // namespace quill::updater
