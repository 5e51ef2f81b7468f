#include "platform/folder_lock.h"

#include <filesystem>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zolm::platform {
namespace {

namespace fs = std::filesystem;

TEST(FolderLock, OneHolderAtATimeAndNoFileLeftBehind) {
  test::TempDir dir;
  {
    const FolderLock first(".");
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(first.taken_by_another());
    // Another open of the folder (as another run makes) cannot take it, by
    // either name of the folder.
    for (const std::string& name : {std::string("."), dir.path().string()}) {
      const FolderLock second(name);
      EXPECT_FALSE(second.held()) << name;
      EXPECT_TRUE(second.taken_by_another()) << name;
    }
    // Another folder is free.
    fs::create_directory("sub");
    EXPECT_TRUE(FolderLock("sub").held());
    fs::remove("sub");
  }
  const FolderLock after(".");
  EXPECT_TRUE(after.held());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FolderLock, AFolderThatCannotBeOpenedIsNotTakenByAnother) {
  test::TempDir dir;
  test::write_file("plain", "x");
  for (const char* name : {"missing", "plain"}) {
    const FolderLock lock(name);
    EXPECT_FALSE(lock.held()) << name;
    EXPECT_FALSE(lock.taken_by_another()) << name;
  }
}

// The lock goes with its process, however that ends (here killed).
TEST(FolderLock, TheLockGoesWithAProcessThatIsKilled) {
  test::TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const FolderLock lock(".");
    const char c = lock.held() ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_TRUE(FolderLock(".").taken_by_another());
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_TRUE(FolderLock(".").held());
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace zolm::platform
