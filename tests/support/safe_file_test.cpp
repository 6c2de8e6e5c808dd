#include "support/safe_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <set>

#include "test_support.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

using SafeFile = testing::InTempFolder;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

void Put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The mode decides, for root too: a file some class may write is written (root writes it
// whatever class), one nobody may write is kept.
TEST_F(SafeFile, ReadOnlyByTheModeBits) {
    using P = fs::perms;
    const bool root = ::geteuid() == 0;
    struct Case {
        P mode;
        bool readOnly;
    };
    const Case cases[] = {{P::owner_read | P::group_read | P::others_read, true},
                          {P::owner_read, true},
                          {P::owner_read | P::owner_exec | P::group_exec, true},
                          {P::owner_read | P::owner_write, false},
                          {P::owner_read | P::others_write, !root}};
    const fs::path file = folder / "s.sxm";
    for (const Case& c : cases) {
        Put(file, "old");
        fs::permissions(file, c.mode);
        EXPECT_EQ(IsReadOnlyFile(file), c.readOnly) << static_cast<int>(c.mode);
        const WriteResult written = WriteFileReplacing(file, "new");
        EXPECT_EQ(written.ReadOnlyTarget(), c.readOnly) << static_cast<int>(c.mode);
        EXPECT_EQ(testing::FileBytes(file), c.readOnly ? "old" : "new");
        EXPECT_EQ(fs::status(file).permissions(), c.mode) << "the mode is kept";
        fs::permissions(file, P::owner_all);
        fs::remove(file);
    }
    EXPECT_FALSE(IsReadOnlyFile(folder / "missing.sxm"));
    EXPECT_FALSE(IsReadOnlyFile(folder.Path()));
}

// Each failure says why, from the error the system gave.
TEST_F(SafeFile, FailuresSayWhy) {
    Put(folder / "plain", "x");
    fs::create_directory(folder / "dir.sxm");
    const struct {
        fs::path target;
        const char* reason;
    } cases[] = {
        {folder / "dir.sxm", "это папка"},
        {folder / "no" / "such" / "a.sxm", "папка не найдена"},
        {folder / "plain" / "a.sxm", "в пути файл вместо папки"},
        {folder / (std::string(NAME_MAX + 1, 'n')), "слишком длинное имя файла"},
    };
    for (const auto& c : cases) {
        const WriteResult written = WriteFileReplacing(c.target, "bytes");
        EXPECT_FALSE(written.Ok()) << c.target;
        EXPECT_EQ(written.Reason(), c.reason) << c.target;
    }
    EXPECT_EQ(WriteResult::Error(ENOSPC).Reason(), "нет места на диске");
    EXPECT_EQ(WriteResult::Error(EACCES).Reason(), "нет прав на запись");
    EXPECT_EQ(
        WriteFailureText("не удалось записать схему: ", "/d/a.sxm", WriteResult::Error(ENOSPC)),
        "не удалось записать схему: /d/a.sxm (нет места на диске)");
    EXPECT_EQ(WriteFailureText("не удалось записать схему: ", "/d/a.sxm", WriteResult::ReadOnly()),
              "файл только для чтения: /d/a.sxm");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"plain", "dir.sxm"}));
}

// Every name the system allows is saved, Cyrillic ones too; the temporary's name fits beside.
TEST_F(SafeFile, TheLongestNamesAreSaved) {
    const std::string cyrillic = "схема";  // two bytes a letter
    for (std::size_t length : {248, 249, 250, 254, 255}) {
        std::string name = std::string(length % 2, 'a');
        while (name.size() + cyrillic.size() <= length) name += cyrillic;
        name += std::string(length - name.size(), 'b');
        ASSERT_EQ(name.size(), length);
        const fs::path file = folder / name;
        Put(file, "old");
        const WriteResult written = WriteFileReplacing(file, "new");
        EXPECT_TRUE(written.Ok()) << length << ": " << written.Reason();
        EXPECT_EQ(testing::FileBytes(file), "new") << length;
        EXPECT_LE(TempNamePrefix(name).size() + 6, static_cast<std::size_t>(NAME_MAX));
        EXPECT_EQ(Names(folder), std::set<std::string>{name}) << length;
        fs::remove(file);
    }
    // Long names alike up to the cut keep temporaries of their own.
    const std::string a = std::string(250, 'x') + "a", b = std::string(250, 'x') + "b";
    EXPECT_NE(TempNamePrefix(a), TempNamePrefix(b));
    EXPECT_EQ(TempNamePrefix("s.sxm"), ".s.sxm.kvilon-");
}

// A killed save leaves its temporary; the next save of the file removes it, but not a
// temporary that a running save still holds, another file's, or a file of the user.
TEST_F(SafeFile, StaleTemporariesGoWithTheNextSave) {
    const fs::path file = folder / "s.sxm";
    const std::string prefix = TempNamePrefix("s.sxm");
    const std::vector<std::string> stale = {prefix + "a1B2c3", prefix + "zzzzzz"};
    const std::vector<std::string> kept = {prefix + "held00",  prefix + "short",
                                           prefix + "toolong", TempNamePrefix("t.sxm") + "a1B2c3",
                                           "s.sxm.a1B2c3",     "." + prefix + "a1B2c3"};
    for (const auto& name : stale) Put(folder / name, "half");
    for (const auto& name : kept) Put(folder / name, "mine");
    const int held = ::open((folder / (prefix + "held00")).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(WriteFileReplacing(file, "new"));
    ::close(held);
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("s.sxm");
    EXPECT_EQ(Names(folder), expected);
}

// Two files replaced as one: nothing is in place until both are written, and a prepared file
// dropped uncommitted leaves its target and no temporary.
TEST_F(SafeFile, PreparedFilesGoInPlaceOnlyWhenCommitted) {
    const fs::path a = folder / "a.sxm", b = folder / "a.kvx";
    Put(a, "old a");
    Put(b, "old b");
    const auto bytes = [](std::string text) {
        return [text](const PieceWriter& put) {
            put(text);
            return true;
        };
    };
    {
        PreparedFile first(a, bytes("new a"));
        PreparedFile second(b, [](const PieceWriter& put) {
            put("half");
            return false;  // the making failed: neither goes in
        });
        ASSERT_TRUE(first.Written());
        ASSERT_FALSE(second.Written());
    }
    EXPECT_EQ(testing::FileBytes(a), "old a");
    EXPECT_EQ(testing::FileBytes(b), "old b");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"a.sxm", "a.kvx"}));
    PreparedFile first(a, bytes("new a")), second(b, bytes("new b"));
    EXPECT_EQ(testing::FileBytes(a), "old a");
    ASSERT_TRUE(first.Commit());
    ASSERT_TRUE(second.Commit());
    EXPECT_EQ(testing::FileBytes(a), "new a");
    EXPECT_EQ(testing::FileBytes(b), "new b");
}

// The cleanup of one writer never takes the temporary another is writing: it is locked from
// before its first byte, and one removed before the lock is made anew.
TEST_F(SafeFile, ConcurrentWritersKeepTheirTemporaries) {
    const fs::path file = folder / "s.sxm";
    const std::string prefix = TempNamePrefix("s.sxm");
    bool checked = false;
    const WriteResult written = WriteFileReplacing(file, [&](const PieceWriter& put) {
        // Another writer's cleanup runs while this one writes.
        for (const auto& name : Names(folder)) {
            if (name.starts_with(prefix)) {
                EXPECT_FALSE(IsStaleTemp(folder, name)) << name;
            }
        }
        checked = true;
        put("mine");
        return true;
    });
    ASSERT_TRUE(written) << written.Reason();
    EXPECT_TRUE(checked);
    EXPECT_EQ(testing::FileBytes(file), "mine");
    EXPECT_EQ(WriteResult::Error(ESTALE).Reason(), "временный файл удален другой программой");
}

// A second holder waits, then is told the file is busy; a holder sees the file the name names
// after a replacement.
TEST_F(SafeFile, LockOfAFileForAReadModifyWrite) {
    const fs::path file = folder / "s.sxm";
    FileLock none;
    EXPECT_EQ(none.Acquire(file), FileLock::Outcome::NoFile);
    Put(file, "one");
    FileLock first, second;
    ASSERT_EQ(first.Acquire(file), FileLock::Outcome::Held);
    EXPECT_EQ(second.Acquire(file, std::chrono::milliseconds(60)), FileLock::Outcome::Busy);
    // Replaced by its holder: the lock of the next one is on the new file.
    ASSERT_TRUE(WriteFileReplacing(file, "two"));
    first.Release();
    ASSERT_EQ(second.Acquire(file, std::chrono::milliseconds(60)), FileLock::Outcome::Held);
    FileLock third;
    EXPECT_EQ(third.Acquire(file, std::chrono::milliseconds(60)), FileLock::Outcome::Busy);
}

TEST_F(SafeFile, DigestOfTheBytes) {
    Digest empty, some;
    some.Add("ab");
    Digest pieces;
    pieces.Add("a");
    pieces.Add("b");
    EXPECT_EQ(empty.Hex(), "cbf29ce484222325");  // FNV-1a's offset basis
    EXPECT_EQ(pieces.Hex(), some.Hex());
    EXPECT_NE(some.Hex(), empty.Hex());
    Put(folder / "f", "ab");
    EXPECT_EQ(FileDigest(folder / "f"), some.Hex());
    EXPECT_EQ(FileDigest(folder / "none"), std::nullopt);
    EXPECT_EQ(FileDigest(folder), std::nullopt);
}

}  // namespace
}  // namespace kvilon
