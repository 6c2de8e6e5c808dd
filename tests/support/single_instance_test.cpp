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

TEST(SingleInstance, TheSocketLiesBesideTheLock) {
    EXPECT_EQ(SingleInstance::SocketBeside("/run/user/1000/kvilon-1000.lock"),
              std::filesystem::path("/run/user/1000/kvilon-1000.socket"));
}

// What a second start sends is outside input to the running window.
TEST(SingleInstance, APassedFileIsOneAbsolutePathOnALine) {
    EXPECT_EQ(PassedFile(PassedFileMessage("/home/a/Схема 1.sxm")), "/home/a/Схема 1.sxm");
    const struct {
        std::string received;
        const char* why;
    } refused[] = {
        {"/home/a/b.sxm", "no end of line yet"},
        {"b.sxm\n", "not absolute"},
        {"\n", "empty"},
        {"/a/b\x01.sxm\n", "a control character"},
        {"/" + std::string(kPassedPathLimit, 'a') + "\n", "too long"},
    };
    for (const auto& r : refused) EXPECT_EQ(PassedFile(r.received), std::nullopt) << r.why;
}

}  // namespace
}  // namespace kvilon
