/*
 * Tests the folder helpers, each in its own TempFolder. DeleteFolderTree must remove a tree that
 * ordinary removal stumbles on, without following a link out of it. ChooseUserFolders keeps user
 * files beside the program unless a mark file is present or the folder cannot be written.
 * UserDataLocation must apply the XDG rules to the environment. PrepareUserFolder copies shipped
 * defaults into a user folder once and never leaves a truncated copy behind. Environment
 * variables, resource limits and signal handlers changed by a test are put back before it ends.
 */
#include "support/folders.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "test_support.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

TEST(Folders, DeletesTreeWithReadOnlyFilesButNotThroughLinks) {
    testing::TempFolder base;
    fs::path tree = base / "TEMP";
    fs::path outside = base / "keep";
    fs::create_directories(tree / "sub.dir" / "deeper");
    fs::create_directories(outside);
    std::ofstream(outside / "precious.txt") << "x";
    std::ofstream(tree / "_ot1.doc") << "report";
    std::ofstream(tree / "sub.dir" / "deeper" / ".hidden") << "h";
    // A read-only file and a directory without write permission; entries cannot be removed from
    // such a directory until its permission is restored.
    fs::permissions(tree / "_ot1.doc", fs::perms::owner_read);
    fs::permissions(tree / "sub.dir" / "deeper", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory_symlink(outside, tree / "link");

    DeleteFolderTree(tree);

    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));
    DeleteFolderTree(base / "missing");  // no error
}

// A build tree or a copied program folder keeps the user's files beside the program; an
// installed (marked) or read-only one sends them to the user's own folders.
TEST(Folders, UserFilesStayInAWritableUnmarkedProgramFolder) {
    testing::TempFolder base;
    const fs::path program = base / "program";
    fs::create_directories(program);
    // Field order is data, config, cache, home, documents. The expected results show the
    // fallbacks: reports falls back to data when cache is empty, documents to home, and everything
    // to data. With no data location the folders stay empty, as beside the program.
    const UserLocations all{"/u/data", "/u/config", "/u/cache", "/u/home", "/u/docs"};
    struct Case {
        const char* what;
        bool marked;
        UserLocations user;
        UserFolders expected;
    };
    const Case cases[] = {
        {"build tree", false, all, {}},
        {"installed", true, all, {"/u/data", "/u/config", "/u/cache", "/u/docs"}},
        {"no cache, no documents",
         true,
         {"/u/data", "/u/config", "", "/u/home", ""},
         {"/u/data", "/u/config", "/u/data", "/u/home"}},
        {"only data",
         true,
         {"/u/data", "", "", "", ""},
         {"/u/data", "/u/data", "/u/data", "/u/data"}},
        {"no data location", true, {"", "/u/config", "/u/cache", "/u/home", "/u/docs"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The mark is set or removed per case, so the cases do not depend on their order.
        if (c.marked)
            std::ofstream(program / kInstalledMark) << "x";
        else
            fs::remove(program / kInstalledMark);
        const UserFolders f = ChooseUserFolders(program, c.user);
        EXPECT_EQ(f.data, c.expected.data);
        EXPECT_EQ(f.config, c.expected.config);
        EXPECT_EQ(f.reports, c.expected.reports);
        EXPECT_EQ(f.documents, c.expected.documents);
    }
    fs::remove(program / kInstalledMark);
    // The superuser ignores permission bits, so the read-only folder cannot be tested as root. An
    // unmarked but unwritable program folder must still send data to the user's location.
    if (::geteuid() != 0) {  // the superuser writes anywhere
        fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(ChooseUserFolders(program, all).data, "/u/data");
    }
}

// The shipped defaults are copied once: what the user has is never replaced.
// As Qt's data location for a program without an organisation: $XDG_DATA_HOME/<name> when
// absolute, else ~/.local/share/<name>.
TEST(Folders, UserDataLocationFollowsTheXdgRules) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because the pointers getenv returns may be invalidated by the setenv
    // calls below.
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    struct Case {
        const char *xdg, *home, *expected;
    } cases[] = {{"/x/data", "/home/u", "/x/data/Kvilon"},
                 {"relative/data", "/home/u", "/home/u/.local/share/Kvilon"},
                 {nullptr, "/home/u", "/home/u/.local/share/Kvilon"},
                 {nullptr, nullptr, ""}};
    for (const Case& c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(UserDataLocation("Kvilon"), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
    savedXdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

TEST(Folders, UserFolderGetsTheShippedDefaultsOnce) {
    testing::TempFolder base;
    const fs::path program = base / "program";
    const fs::path user = base / "home" / ".config" / "Kvilon";
    fs::create_directories(program);
    std::ofstream(program / "ravo.cfg") << "shipped";
    // The user folder and its parents are created. sher.dat is listed but not shipped, so it is
    // skipped rather than failing the call.
    ASSERT_TRUE(PrepareUserFolder(user, program, {"ravo.cfg", "sher.dat"}));
    EXPECT_FALSE(fs::exists(user / "sher.dat"));  // none shipped: the program makes its own
    std::ifstream in(user / "ravo.cfg");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "shipped");
    std::ofstream(user / "ravo.cfg") << "mine";
    // The second call finds ravo.cfg already present and leaves the user's edit in place.
    ASSERT_TRUE(PrepareUserFolder(user, program, {"ravo.cfg"}));
    std::ifstream again(user / "ravo.cfg");
    std::getline(again, text);
    EXPECT_EQ(text, "mine");
    std::ofstream(base / "file") << "x";
    // A parent that is a regular file makes the folder impossible to create, so the call returns
    // false.
    EXPECT_FALSE(PrepareUserFolder(base / "file" / "sub", program, {"ravo.cfg"}));
}

// A copy that fails (here at a file-size limit, as on a full disk) leaves no half file that
// would pass for the user's own from then on.
TEST(Folders, FailedCopyOfADefaultLeavesNoFile) {
    testing::TempFolder base;
    const fs::path program = base / "program";
    const fs::path user = base / "user";
    fs::create_directories(program);
    std::ofstream(program / "sher.dat") << std::string(4000, 'm');
    // With SIGXFSZ ignored, writing past the limit fails with an error instead of killing the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // The 1000-byte limit lies below the 4000-byte source, so the copy must fail partway.
    limit.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool prepared = PrepareUserFolder(user, program, {"sher.dat"});
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // A failed copy does not fail the call, but the folder must stay empty so that the next call
    // retries the copy.
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(fs::is_empty(user));
    ASSERT_TRUE(PrepareUserFolder(user, program, {"sher.dat"}));
    EXPECT_EQ(fs::file_size(user / "sher.dat"), 4000u);
}

}  // namespace
}  // namespace kvilon
