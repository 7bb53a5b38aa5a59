// The context thread: its name and 8 MiB stack, the hand-over of the result, and the exit
// status 101 with a stderr line when building fails; plus a context built over a real backend.
#include "context/context.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include "bundle/pack.h"

namespace quill::host {
namespace {

// The lambda writes the captured locals on the other thread; they are read only after
// buildOnContextThread has joined. `sameThread` starts true so a lambda that never ran fails.
TEST(ContextTest, BuildsOnANamedThreadWithAnEightMegabyteStack) {
  size_t stackSize = 0;
  char name[32] = {};
  bool sameThread = true;
  const pthread_t caller = pthread_self();
  auto result = buildOnContextThread([&]() -> std::unique_ptr<HostContext> {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stackSize);
    pthread_attr_destroy(&attributes);
    pthread_getname_np(pthread_self(), name, sizeof name);
    sameThread = pthread_equal(caller, pthread_self());
    return nullptr;
  });
  EXPECT_EQ(result, nullptr);
  EXPECT_FALSE(sameThread);
  // At least, not equal: the stack size reported for the thread may be larger than the size that
  // was requested.
  EXPECT_GE(stackSize, kContextStackBytes);
  EXPECT_STREQ(name, "quill-context");
}

// EXPECT_EXIT runs the call in a child process and matches the expected text as a regular
// expression against its stderr.
TEST(ContextDeathTest, AFailedBuildEndsTheProcessWithStatus101) {
  EXPECT_EXIT(buildOnContextThread([]() -> std::unique_ptr<HostContext> {
                throw std::runtime_error("bundle unreadable");
              }),
              ::testing::ExitedWithCode(101),
              "application context failed during its creation: bundle unreadable");
}

TEST(ContextTest, RefusesACorruptBundleAndStartsTheEmbeddedBackend) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("quill-context-test-" + std::to_string(::getpid()));
  HostOptions options;
  options.edition = Edition::Web;
  options.dataDir = dir;
  // The pack is rejected before create_directories runs, so this call leaves no folder behind.
  EXPECT_THROW(buildContext(options, "not a pack"), std::runtime_error);

  const std::string pack = *buildPack({{"/index.html", "root"}}, 5);
  auto context = buildContext(options, pack);
  ASSERT_TRUE(context->embeddedBackend);
  EXPECT_EQ(context->backendUrl, context->embeddedBackend->url());
  EXPECT_TRUE(context->backendUrl.starts_with("http://127.0.0.1:"));
  EXPECT_FALSE(context->anonKey.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "server"));
  // Resetting first stops the embedded backend so its files under the folder are released before
  // remove_all.
  context.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quill::host
