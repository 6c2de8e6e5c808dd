#include "support/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kvilon {

namespace {

constexpr const char* kNotFound = "файл не найден";
constexpr const char* kNotAFile = "это не файл";
constexpr const char* kNotOpened = "файл не открывается";

}  // namespace

std::optional<std::string> NotARegularFile(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? kNotFound : kNotOpened;
    if (!S_ISREG(st.st_mode)) return kNotAFile;
    return std::nullopt;
}

Status ReadRegularFile(const std::filesystem::path& path, std::string& content, std::size_t limit) {
    content.clear();
    if (auto why = NotARegularFile(path)) return Status::Failure(*why);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Status::Failure(kNotOpened);
    struct stat st {};
    Status outcome;
    if (::fstat(fd, &st) != 0) {
        outcome = Status::Failure(kNotOpened);
    } else if (!S_ISREG(st.st_mode)) {
        outcome = Status::Failure(kNotAFile);
    } else {
        content.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), limit));
        char buffer[1 << 16];
        while (content.size() < limit) {
            const std::size_t want = std::min(sizeof buffer, limit - content.size());
            const ssize_t got = ::read(fd, buffer, want);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                outcome = Status::Failure("файл не читается");
                break;
            }
            if (got == 0) break;
            content.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (!outcome) content.clear();
    return outcome;
}

}  // namespace kvilon
