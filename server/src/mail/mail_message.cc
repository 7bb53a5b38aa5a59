// RFC 5322 rendering of a MailMessage (see mail_message.h).
#include "mail/mail_message.h"

#include <sodium.h>

#include <cstdio>
#include <ctime>

#include "util/random.h"

namespace quill::server {
namespace {

// Header values never carry line breaks (no header injection through an address).
std::string headerSafe(std::string value) {
  // CR and LF become spaces, so "a\r\nBcc: x" turns into "a  Bcc: x" on one header line.
  for (char& ch : value) {
    if (ch == '\r' || ch == '\n') ch = ' ';
  }
  return value;
}

bool plainAscii(const std::string& text) {
  for (unsigned char ch : text) {
    // Any byte of 0x80 or above, as in every UTF-8 multi-byte sequence, makes the text need
    // encoding.
    if (ch >= 0x80) return false;
  }
  return true;
}

// "=?UTF-8?B?...?=" for a header value with non-ASCII characters (RFC 2047).
std::string encodedWord(const std::string& text) {
  if (plainAscii(text)) return text;
  ensureSodium();
  // The length from sodium_base64_encoded_len includes a terminating NUL, which the resize below
  // trims away.
  std::string out(sodium_base64_encoded_len(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                    text.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return "=?UTF-8?B?" + out + "?=";
}

// "Tue, 15 Dec 2026 14:29:53 +0000", spelled in English whatever the process locale.
std::string mailDate(int64_t nowMicros) {
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Microseconds are truncated to whole seconds; gmtime_r gives UTC, so the zone is always +0000,
  // and the fixed name tables keep the spelling independent of locale.
  const std::time_t seconds = nowMicros / 1'000'000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // 40 bytes holds the 31-character date form with room to spare.
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday],
                utc.tm_mday, months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return text;
}

}  // namespace

std::string mailAddressOf(const std::string& mailbox) {
  const size_t open = mailbox.rfind('<');
  const size_t close = mailbox.rfind('>');
  // The last '<' and '>' are used: "Name <a@b>" gives "a@b", while "a@b" or a mailbox with
  // misordered brackets comes back whole.
  if (open == std::string::npos || close == std::string::npos || close < open) return mailbox;
  return mailbox.substr(open + 1, close - open - 1);
}

std::string renderMessage(const MailMessage& message, const std::string& from, int64_t nowMicros) {
  const std::string sender = mailAddressOf(from);
  const size_t at = sender.rfind('@');
  // The Message-ID domain is whatever follows the sender's last '@', so "Name <a@b>" gives "b"; an
  // address without '@' uses "localhost".
  const std::string domain = at == std::string::npos ? "localhost" : sender.substr(at + 1);
  // Only header values pass through headerSafe; the body is appended as given, after the blank
  // line that ends the headers.
  return "Date: " + mailDate(nowMicros) + "\r\nFrom: " + headerSafe(from) +
         "\r\nTo: " + headerSafe(message.to) +
         "\r\nSubject: " + encodedWord(headerSafe(message.subject)) + "\r\nMessage-ID: <" +
         randomHexToken(16) + "@" + headerSafe(domain) +
         ">\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
         "Content-Transfer-Encoding: 8bit\r\n\r\n" +
         message.textBody + "\r\n";
}

}  // namespace quill::server
