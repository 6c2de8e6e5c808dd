#include "support/folders.hpp"

#include <gtest/gtest.h>

#include <fstream>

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
    fs::permissions(tree / "_ot1.doc", fs::perms::owner_read);
    fs::permissions(tree / "sub.dir" / "deeper", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory_symlink(outside, tree / "link");

    DeleteFolderTree(tree);

    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));
    DeleteFolderTree(base / "missing");  // no error
}

}  // namespace
}  // namespace kvilon
