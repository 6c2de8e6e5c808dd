#include "support/single_instance.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.hpp"

namespace kvilon {
namespace {

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstEnds) {
    testing::TempFolder folder;
    const auto file = folder / "lock";
    {
        SingleInstance first(file);
        ASSERT_TRUE(first.Acquired());
        SingleInstance second(file);
        EXPECT_FALSE(second.Acquired());
    }
    SingleInstance again(file);
    EXPECT_TRUE(again.Acquired());

    // A process that dies without cleaning up leaves no lock behind.
    std::filesystem::path other = file.string() + "-child";
    pid_t pid = ::fork();
    if (pid == 0) {
        SingleInstance held(other);
        ::_exit(held.Acquired() ? 0 : 1);  // no destructor runs
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    SingleInstance after(other);
    EXPECT_TRUE(after.Acquired());
}

}  // namespace
}  // namespace kvilon
