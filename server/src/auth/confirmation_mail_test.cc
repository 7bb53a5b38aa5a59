// Confirmation mail over SMTP: a sign-up hands the mail to a real (tiny, plain-text) SMTP
// sink on loopback, and a relay that cannot be reached leaves the mail in the outbox while the
// sign-up still succeeds. The sink runs on its own thread for one connection.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// What the sink received: every command line, the envelope and the message, dot-unstuffed.
struct SmtpReceived {
  // Every line read outside DATA, including ones answered with 502.
  std::vector<std::string> commands;
  std::string mailFrom;
  // Whatever follows the 8-character "RCPT TO:".
  std::vector<std::string> recipients;
  std::string message;
};

// A TCP socket bound to a free loopback port.
int boundLoopbackSocket() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port is left at zero, so bind lets the kernel pick a free loopback port.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return fd;
}

uint16_t portOf(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // Reads back the port the kernel chose and converts it from network byte order.
  return ntohs(address.sin_port);
}

// A loopback socket that speaks just enough SMTP (EHLO, MAIL, RCPT, DATA, QUIT; no TLS, no
// login) to take one message; gives up after 20 s without a client.
class SmtpSink {
 public:
  // The listener is bound and listening before the thread starts, so url() can be handed to the
  // server at once.
  SmtpSink() {
    listener_ = boundLoopbackSocket();
    ::listen(listener_, 1);
    port_ = portOf(listener_);
    thread_ = std::thread([this] { serveOne(); });
  }
  ~SmtpSink() {
    // Joining before closing the listener keeps the closing call from running while serveOne may
    // still be polling it.
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }

  std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
  // Waits for the session to end.
  const SmtpReceived& received() {
    // After the join, received_ is no longer written by the sink thread. A second call finds the
    // thread not joinable and returns the same data.
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  void serveOne() {
    pollfd waiting{listener_, POLLIN, 0};
    // With no client within 20 s, nothing is accepted and received_ stays empty.
    if (::poll(&waiting, 1, 20'000) != 1) return;
    client_ = ::accept(listener_, nullptr, nullptr);
    // The receive timeout bounds each recv, so a silent client ends the session through readLine
    // returning false.
    timeval timeout{20, 0};
    ::setsockopt(client_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    converse();
    ::close(client_);
  }

  void converse() {
    say("220 sink ESMTP");
    for (std::string line; readLine(line);) {
      received_.commands.push_back(line);
      // substr(0, 4) on a shorter line yields the whole line, which then falls through to 502.
      const std::string verb = line.substr(0, 4);
      if (verb == "EHLO" || verb == "HELO") {
        say("250 sink");
      } else if (verb == "MAIL") {
        received_.mailFrom = line.substr(10);
        say("250 OK");
      } else if (verb == "RCPT") {
        received_.recipients.push_back(line.substr(8));
        say("250 OK");
      } else if (verb == "DATA") {
        say("354 go on");
        readMessage();
        say("250 queued");
      } else if (verb == "QUIT") {
        say("221 bye");
        return;
      } else {
        say("502 not here");
      }
    }
  }

  void readMessage() {
    // Stops at a lone "." line. A leading ".." loses one dot, so "..x" is stored as ".x", and CRLF
    // is put back after each line.
    for (std::string line; readLine(line) && line != ".";) {
      received_.message += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
    }
  }

  bool readLine(std::string& line) {
    size_t end;
    // Bytes after the first CRLF stay in buffer_ for the next call, so several commands arriving
    // in one recv are still read one by one.
    while ((end = buffer_.find("\r\n")) == std::string::npos) {
      char chunk[4096];
      const ssize_t n = ::recv(client_, chunk, sizeof chunk, 0);
      // Covers peer close, error and the receive timeout alike.
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
    line = buffer_.substr(0, end);
    buffer_.erase(0, end + 2);
    return true;
  }

  void say(const std::string& reply) {
    const std::string line = reply + "\r\n";
    ::send(client_, line.data(), line.size(), MSG_NOSIGNAL);
  }

  int listener_ = -1;
  int client_ = -1;
  uint16_t port_ = 0;
  std::string buffer_;
  SmtpReceived received_;
  std::thread thread_;
};

// A loopback port with nothing listening on it.
uint16_t closedPort() {
  // The port is bound and then closed, so connecting to it is expected to be refused.
  const int fd = boundLoopbackSocket();
  const uint16_t port = portOf(fd);
  ::close(fd);
  return port;
}

class SmtpMailTest : public ServerTest {
 protected:
  // Without auto-confirm, sign-up must send a confirmation mail.
  bool autoConfirm() const override { return false; }
  void configure(ServerConfig& config) const override {
    config.smtpUrl = relayUrl_;
    config.smtpFrom = "Quillmarke <noreply@example.org>";
    config.smtpUser = relayUser_;
    // A password is configured only together with a user, so the other tests run the relay without
    // credentials.
    config.smtpPassword = relayUser_.empty() ? "" : "relay-password";
  }
  // SetUp is left empty so the server does not start before the test knows the relay URL.
  void SetUp() override {}  // each test starts the server once its relay is known
  void startWithRelay(const std::string& relayUrl) {
    relayUrl_ = relayUrl;
    startServer(autoConfirm());
  }
  HttpReply signUpAna() {
    return auth("POST", "/signup", {{"email", "ana@example.com"}, {"password", "secret-password"}});
  }
  std::vector<std::filesystem::path> outbox() const {
    std::vector<std::filesystem::path> files;
    // A missing outbox directory counts as an empty outbox.
    if (!std::filesystem::exists(dir_.path() / "outbox")) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "outbox")) {
      files.push_back(entry.path());
    }
    return files;
  }

  std::string relayUrl_;
  std::string relayUser_;
};

std::string confirmationLink(const std::string& message) {
  const size_t start = message.find("http://");
  return start == std::string::npos ? ""
                                    : message.substr(start, message.find("\r\n", start) - start);
}

TEST_F(SmtpMailTest, SignUpMailGoesToTheRelayWithAWorkingLink) {
  SmtpSink sink;
  startWithRelay(sink.url());
  ASSERT_EQ(signUpAna().status, 200);
  const SmtpReceived& mail = sink.received();
  EXPECT_EQ(mail.mailFrom, "<noreply@example.org>");
  EXPECT_EQ(mail.recipients, std::vector<std::string>{"<ana@example.com>"});
  for (const char* header :
       {"From: Quillmarke <noreply@example.org>\r\n", "To: ana@example.com\r\n",
        "Subject: Confirmez votre inscription\r\n", "Content-Type: text/plain; charset=utf-8\r\n",
        "Date: ", "Message-ID: <"}) {
    EXPECT_NE(mail.message.find(header), std::string::npos) << header << "\n" << mail.message;
  }
  EXPECT_TRUE(outbox().empty()) << "a delivered mail is not kept";

  const std::string link = confirmationLink(mail.message);
  ASSERT_NE(link.find("/auth/v1/verify?token="), std::string::npos) << mail.message;
  // Following the mailed link confirms the address, after which password login is expected to
  // succeed.
  EXPECT_EQ(httpRequest("GET", link).data(), (json{{"message", "Email confirmed"}}));
  EXPECT_EQ(auth("POST", "/token?grant_type=password",
                 {{"email", "ana@example.com"}, {"password", "secret-password"}})
                .status,
            200);
}

TEST_F(SmtpMailTest, UnreachableRelayKeepsTheMailInTheOutbox) {
  // Delivery to a port with no listener fails, yet sign-up still returns 200 and the mail is kept
  // on disk.
  startWithRelay("smtp://127.0.0.1:" + std::to_string(closedPort()));
  ASSERT_EQ(signUpAna().status, 200);
  const auto files = outbox();
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files.front());
  const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(message.find("To: ana@example.com\r\n"), std::string::npos) << message;
  EXPECT_EQ(httpRequest("GET", confirmationLink(message)).status, 200);
}

TEST_F(SmtpMailTest, CredentialsNeverCrossAPlainConnection) {
  SmtpSink sink;  // offers no STARTTLS
  relayUser_ = "mailer";
  startWithRelay(sink.url());
  ASSERT_EQ(signUpAna().status, 200);
  // With credentials set and no STARTTLS offered, the client is expected to stop before AUTH or
  // MAIL, so neither verb may reach the sink.
  for (const auto& command : sink.received().commands) {
    EXPECT_EQ(command.find("AUTH"), std::string::npos) << command;
    EXPECT_EQ(command.find("MAIL"), std::string::npos) << command;
  }
  EXPECT_EQ(outbox().size(), 1u) << "the refused mail is kept";
}

}  // namespace
}  // namespace quill::server::testing
