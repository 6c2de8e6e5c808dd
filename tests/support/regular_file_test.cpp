#include "support/regular_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "test_support.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

using RegularFile = testing::InTempFolder;

// Whatever is not a regular file is refused without being opened, so a FIFO with no writer
// returns at once instead of blocking; a symbolic link counts as what it names.
TEST_F(RegularFile, OnlyRegularFilesAreRead) {
    std::ofstream(folder / "plain.txt", std::ios::binary) << "name_shema=/a/b.sxm\n";
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink(folder / "fifo", folder / "to-fifo");
    fs::create_symlink(folder / "plain.txt", folder / "to-plain");
    fs::create_directory(folder / "dir");
    struct Case {
        fs::path path;
        const char* reason;  // null: read
    } cases[] = {
        {folder / "plain.txt", nullptr},        {folder / "to-plain", nullptr},
        {folder / "fifo", "это не файл"},       {folder / "to-fifo", "это не файл"},
        {folder / "dir", "это не файл"},        {"/dev/null", "это не файл"},
        {folder / "missing", "файл не найден"}, {folder / "plain.txt" / "below", "файл не найден"},
    };
    for (const auto& c : cases) {
        std::string content = "stale";
        const Status read = ReadRegularFile(c.path, content);
        const auto why = NotARegularFile(c.path);
        if (!c.reason) {
            EXPECT_TRUE(read) << c.path;
            EXPECT_FALSE(why) << c.path;
            EXPECT_EQ(content, "name_shema=/a/b.sxm\n");
            continue;
        }
        EXPECT_EQ(read.Reason(), c.reason) << c.path;
        EXPECT_EQ(why, c.reason) << c.path;
        EXPECT_EQ(content, "") << c.path;
    }
    std::string head;
    ASSERT_TRUE(ReadRegularFile(folder / "plain.txt", head, 4));
    EXPECT_EQ(head, "name");
}

}  // namespace
}  // namespace kvilon
