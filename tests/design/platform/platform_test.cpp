// The platform seam on Linux: directory tests and creation, and the path
// separator the Linux library splits project paths at, the replacement of a
// file in one step and the lock of a directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "design/platform/platform.h"
#include "tests/test_support.h"

namespace {

TEST(Platform, CreatesDirectoriesAndTellsThemFromFiles) {
    const std::string dir = skarvel_test::ScratchDir();
    const std::string made = dir + "work_tmp";
    EXPECT_FALSE(platform::PathExists(made.c_str()));
    EXPECT_FALSE(platform::IsDirectory(made.c_str()));

    EXPECT_EQ(platform::MakeDirectory(made.c_str(), 0777), 0);
    EXPECT_TRUE(platform::PathExists(made.c_str()));
    EXPECT_TRUE(platform::IsDirectory(made.c_str()));
    EXPECT_NE(platform::MakeDirectory(made.c_str(), 0777), 0) << "an existing directory";

    const std::string file = dir + "plain.txt";
    skarvel_test::WriteFile(file, "x");
    EXPECT_TRUE(platform::PathExists(file.c_str()));
    EXPECT_FALSE(platform::IsDirectory(file.c_str()));
    EXPECT_NE(platform::MakeDirectory((dir + "missing/child").c_str(), 0777), 0);
}

TEST(Platform, NullPathsAreNeitherFoundNorCreated) {
    EXPECT_FALSE(platform::PathExists(nullptr));
    EXPECT_FALSE(platform::IsDirectory(nullptr));
    EXPECT_NE(platform::MakeDirectory(nullptr, 0777), 0);
}

TEST(Platform, LinuxPathsSplitAtTheLastSlashOnly) {
    EXPECT_EQ(platform::LastSeparator("/d/e/p.prj"), 4u);
    EXPECT_EQ(platform::LastSeparator("/p.prj"), 0u);
    EXPECT_EQ(platform::LastSeparator("p.prj"), std::string::npos);
    EXPECT_EQ(platform::LastSeparator(""), std::string::npos);
    // A backslash is an ordinary character of a Linux file name.
    EXPECT_EQ(platform::LastSeparator("/d/a\\b.prj"), 2u);
}

TEST(Platform, DirectoryLockNestsInOneProcessAndFreesOnRelease) {
    const std::string dir = skarvel_test::ScratchDir();
    {
        platform::DirectoryLock outer(dir);
        ASSERT_TRUE(outer.held());
        EXPECT_EQ(outer.path(), dir + "skarvel.lock");
        platform::DirectoryLock inner(dir);
        EXPECT_TRUE(inner.held());
        // Another spelling of the directory is the same lock.
        platform::DirectoryLock spelt(dir + "./");
        EXPECT_TRUE(spelt.held());
        EXPECT_EQ(spelt.path(), outer.path());
    }
    // Free again: a descriptor of its own (as another process has) gets it.
    const int fd = ::open((dir + "skarvel.lock").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    {
        const platform::DirectoryLock other(dir);
        EXPECT_FALSE(other.held());
        EXPECT_TRUE(other.busy());
    }
    ::close(fd);
    EXPECT_TRUE(platform::DirectoryLock(dir).held());
}

TEST(Platform, DirectoryLockOfAMissingDirectoryIsNeitherHeldNorBusy) {
    const platform::DirectoryLock lock(skarvel_test::ScratchDir() + "missing/");
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.busy());
}

TEST(Platform, ReplaceFileTakesTheOldOnesPlace) {
    const std::string dir = skarvel_test::ScratchDir();
    skarvel_test::WriteFile(dir + "new", "new");
    skarvel_test::WriteFile(dir + "page", "old");
    EXPECT_EQ(platform::MoveFileOnto(dir + "new", dir + "page"), "");
    EXPECT_EQ(skarvel_test::ReadFile(dir + "page"), "new");
    EXPECT_FALSE(platform::PathExists((dir + "new").c_str()));
    EXPECT_NE(platform::MoveFileOnto(dir + "missing", dir + "page"), "");
    EXPECT_EQ(skarvel_test::ReadFile(dir + "page"), "new");
}

}  // namespace
