#include "support/folders.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "support/safe_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;
constexpr long kMaxEntries = 10'000'000;

void DeleteTree(const fs::path& folder, long& budget) {
    std::error_code ec;
    // A read-only folder would keep its entries.
    fs::permissions(folder, fs::perms::owner_all,
                    fs::perm_options::add | fs::perm_options::nofollow, ec);
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end && budget > 0; it.increment(ec), --budget)
        entries.push_back(*it);
    for (const auto& entry : entries) {
        std::error_code e;
        if (entry.is_directory(e) && !entry.is_symlink(e)) {
            DeleteTree(entry.path(), budget);
        } else {
            if (!entry.is_symlink(e))
                fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write,
                                fs::perm_options::add, e);
            fs::remove(entry.path(), e);
        }
    }
    fs::remove(folder, ec);
}

}  // namespace

void DeleteFolderTree(const fs::path& folder) {
    std::error_code ec;
    auto status = fs::symlink_status(folder, ec);
    if (ec || !fs::is_directory(status)) return;
    long budget = kMaxEntries;
    DeleteTree(folder, budget);
}

UserFolders ChooseUserFolders(const fs::path& programFolder, const UserLocations& user) {
    std::error_code ec;
    const bool installed = fs::exists(programFolder / kInstalledMark, ec);
    if (user.data.empty() || (!installed && ::access(programFolder.c_str(), W_OK) == 0)) return {};
    UserFolders f;
    f.data = user.data;
    f.config = user.config.empty() ? user.data : user.config;
    f.reports = user.cache.empty() ? user.data : user.cache;
    f.documents = !user.documents.empty() ? user.documents
                  : !user.home.empty()    ? user.home
                                          : user.data;
    return f;
}

fs::path UserDataLocation(std::string_view program) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / program;
    const char* home = std::getenv("HOME");
    if (home && fs::path(home).is_absolute()) return fs::path(home) / ".local/share" / program;
    return {};
}

bool PrepareUserFolder(const fs::path& folder, const fs::path& programFolder,
                       std::initializer_list<const char*> files) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return false;
    for (const char* name : files) {
        const fs::path shipped = programFolder / name;
        // A copy that fails leaves no file, so the program makes its own as it does without
        // one, rather than keeping half a copy for good.
        if (fs::exists(folder / name, ec) || !fs::is_regular_file(shipped, ec)) continue;
        std::ifstream in(shipped, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (in) (void)WriteFileReplacing(folder / name, bytes);
    }
    return true;
}

}  // namespace kvilon
