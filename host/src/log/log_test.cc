// The log's level filter and its keep-one rotation at the size limit, on a real file.
#include "log/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quill::host {
namespace {

namespace fs = std::filesystem;

// Each test uses a folder named after the process id, removed before and after the test. Runs in
// other processes then get their own files, and a crashed earlier run leaves nothing behind. The
// "logs" subfolder is not created here.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quill-log-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    file_ = dir_ / "logs" / "quill-marke.log";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Reads the whole log file back into one string.
  std::string contents() const {
    std::ifstream in(file_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_, file_;
};

TEST_F(LogTest, DropsRecordsBelowInfo) {
  // The 40000-byte limit is far above these five short records, so only the level filter decides
  // what reaches the file.
  Log log({LogLevel::Info, false, file_, 40000});
  log.write(LogLevel::Trace, "trace-record");
  log.write(LogLevel::Debug, "debug-record");
  log.write(LogLevel::Info, "info-record");
  log.write(LogLevel::Warn, "warn-record");
  log.write(LogLevel::Error, "error-record");
  std::string text = contents();
  EXPECT_EQ(text.find("trace-record"), std::string::npos);
  EXPECT_EQ(text.find("debug-record"), std::string::npos);
  // The expected text includes the level word before the message and the final newline, so the
  // record layout is checked as well as its presence.
  EXPECT_NE(text.find("INFO info-record\n"), std::string::npos);
  EXPECT_NE(text.find("WARN warn-record\n"), std::string::npos);
  EXPECT_NE(text.find("ERROR error-record\n"), std::string::npos);
}

TEST_F(LogTest, StartsANewFileBeforeARecordWouldPassTheLimit) {
  // With about 30 bytes of time and level per record, each record is about 90 bytes: three make
  // about 270, under the 300 limit, and a fourth would bring the file to about 360.
  const uint64_t limit = 300;
  Log log({LogLevel::Info, false, file_, limit});
  const std::string chunk(60, 'a');  // each record is 60 + ~30 bytes of time and level
  for (int i = 0; i < 3; ++i) log.write(LogLevel::Info, chunk + std::to_string(i));
  const auto sizeAfterThree = fs::file_size(file_);
  // Checks that the first three records really fit under the limit. The rotation checks below
  // would prove nothing if rotation had already happened.
  ASSERT_LE(sizeAfterThree, limit);
  log.write(LogLevel::Info, chunk + "3");
  // The fourth record would have passed the limit: the old file is gone, only it remains.
  std::string text = contents();
  EXPECT_EQ(text.find(chunk + "0"), std::string::npos);
  EXPECT_NE(text.find(chunk + "3"), std::string::npos);
  // A file smaller than after three records shows the file was started over, not appended to.
  EXPECT_LT(fs::file_size(file_), sizeAfterThree);
}

// With a limit of 50, a 200-byte record still goes whole into the empty file. The next write then
// starts a new file without it.
TEST_F(LogTest, ARecordLargerThanTheLimitStillReachesAnEmptyFile) {
  Log log({LogLevel::Info, false, file_, 50});
  const std::string big(200, 'b');
  log.write(LogLevel::Info, big);
  EXPECT_NE(contents().find(big), std::string::npos);
  log.write(LogLevel::Info, "next");
  EXPECT_EQ(contents().find(big), std::string::npos);
  EXPECT_NE(contents().find("next"), std::string::npos);
}

TEST(LogPathTest, FollowsXdgStateHome) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  // The value is copied because the pointer from getenv may not stay valid once setenv changes the
  // variable.
  std::string keep = saved ? saved : "";
  ::setenv("XDG_STATE_HOME", "/tmp/state-x", 1);
  EXPECT_EQ(defaultLogFile(), fs::path("/tmp/state-x/com.quillmarke.desktop/logs/quill-marke.log"));
  if (saved) ::setenv("XDG_STATE_HOME", keep.c_str(), 1);
  else ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace quill::host
