#include "support/safe_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kvilon {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMark = ".kvilon-";
constexpr std::size_t kTempRandom = 6;  // mkstemp's XXXXXX

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool InGroup(gid_t gid) {
    if (gid == ::getegid()) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid) return true;
    return false;
}

// FNV-1a: the same name gives the same mark in every run.
std::uint32_t NameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

bool IsTempOf(std::string_view entry, std::string_view prefix) {
    if (entry.size() != prefix.size() + kTempRandom || !entry.starts_with(prefix)) return false;
    for (char c : entry.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Temporaries of the file whose writers are gone: a writer holds a lock on its temporary
// while it writes, and the lock ends with its process.
void RemoveStaleTemps(const fs::path& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir))
        if (IsTempOf(e->d_name, prefix)) stale.emplace_back(e->d_name);
    ::closedir(dir);
    for (const std::string& name : stale) {
        const fs::path temp = folder / name;
        const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(temp.c_str());
        ::close(fd);
    }
}

// The folder's entry of the renamed file on the disk too; the file is already in place, so
// a failure here is no failure of the write.
void SyncFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

WriteResult WriteResult::Error(int error) {
    WriteResult r;
    r.kind_ = Kind::Error;
    r.error_ = error;
    return r;
}

WriteResult WriteResult::ReadOnly() {
    WriteResult r;
    r.kind_ = Kind::ReadOnly;
    return r;
}

WriteResult WriteResult::NotAFile() {
    WriteResult r;
    r.kind_ = Kind::NotAFile;
    return r;
}

std::string WriteResult::Reason() const {
    switch (kind_) {
        case Kind::Done:
            return {};
        case Kind::ReadOnly:
            return "файл только для чтения";
        case Kind::NotAFile:
            return "это не файл";
        case Kind::Error:
            break;
    }
    switch (error_) {
        case ENOSPC:
        case EDQUOT:
            return "нет места на диске";
        case EACCES:
        case EPERM:
            return "нет прав на запись";
        case ENAMETOOLONG:
            return "слишком длинное имя файла";
        case EISDIR:
            return "это папка";
        case ENOENT:
            return "папка не найдена";
        case ENOTDIR:
            return "в пути файл вместо папки";
        case EROFS:
            return "диск только для чтения";
        case EFBIG:
            return "файл слишком велик";
        case ENOMEM:
            return "недостаточно памяти";
        case EIO:
            return "ошибка ввода-вывода";
        default:
            return "ошибка " + std::to_string(error_) + ": " + std::strerror(error_);
    }
}

std::string WriteFailureText(const std::string& lead, const std::string& path,
                             const WriteResult& result) {
    if (result.ReadOnlyTarget()) return "файл только для чтения: " + path;
    return lead + path + " (" + result.Reason() + ")";
}

bool IsReadOnlyFile(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const uid_t uid = ::geteuid();
    if (uid == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (st.st_uid == uid) return (st.st_mode & S_IWUSR) == 0;
    if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) == 0;
    return (st.st_mode & S_IWOTH) == 0;
}

std::string TempNamePrefix(const std::string& fileName) {
    // "." NAME MARK XXXXXX within NAME_MAX.
    constexpr std::size_t kRoom = NAME_MAX - 1 - kTempMark.size() - kTempRandom;
    if (fileName.size() <= kRoom) return "." + fileName + std::string(kTempMark);
    constexpr std::size_t kHashWidth = 9;  // "~" and eight hex digits
    std::size_t cut = kRoom - kHashWidth;
    // Not inside a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(fileName[cut]) & 0xC0) == 0x80) --cut;
    char hash[kHashWidth + 1];
    std::snprintf(hash, sizeof hash, "~%08x", static_cast<unsigned>(NameHash(fileName)));
    return "." + fileName.substr(0, cut) + hash + std::string(kTempMark);
}

WriteResult WriteFileReplacing(const fs::path& path, std::string_view bytes) {
    return WriteFileReplacing(path, [&](const PieceWriter& put) {
        put(bytes);
        return true;
    });
}

WriteResult WriteFileReplacing(const fs::path& requested,
                               const std::function<bool(const PieceWriter&)>& make) {
    int error = 0;
    const auto failed = [&](int e) {
        if (error == 0) error = e != 0 ? e : EIO;
        return false;
    };
    // Runs `make` to its end whatever happened before.
    const auto unwritten = [&](WriteResult result) {
        make([](std::string_view) {});
        return result;
    };

    // Write through a symbolic link to the file it names, not over the link.
    std::error_code ec;
    fs::path path = requested;
    if (fs::is_symlink(requested, ec)) {
        path = fs::weakly_canonical(requested, ec);
        if (ec) return unwritten(WriteResult::Error(ec.value()));
    }
    mode_t mode = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return unwritten(WriteResult::Error(EISDIR));
        if (!S_ISREG(st.st_mode)) return unwritten(WriteResult::NotAFile());
        if (IsReadOnlyFile(path)) return unwritten(WriteResult::ReadOnly());
        mode = st.st_mode & 07777;
    } else {
        mode = NewFileMode();
    }

    const fs::path folder = path.parent_path();
    const std::string prefix = TempNamePrefix(path.filename().string());
    RemoveStaleTemps(folder, prefix);
    std::string temp = (folder / (prefix + std::string(kTempRandom, 'X'))).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return unwritten(WriteResult::Error(errno));
    // The lock marks the temporary as being written; held on a descriptor of its own, so that
    // it lasts past the checked close of the written one until the rename.
    const int lock = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = (lock >= 0 || failed(errno)) &&
              (::flock(lock, LOCK_EX | LOCK_NB) == 0 || failed(errno)) &&
              (::fchmod(fd, mode) == 0 || failed(errno));
    const bool made =
        make([&](std::string_view piece) { ok = ok && (WriteAll(fd, piece) || failed(errno)); });
    ok = ok && made && (::fsync(fd) == 0 || failed(errno));
    ok = (::close(fd) == 0 || failed(errno)) && ok;
    ok = ok && (::rename(temp.c_str(), path.c_str()) == 0 || failed(errno));
    if (lock >= 0) ::close(lock);
    if (!ok) {
        ::unlink(temp.c_str());
        // A making that failed on its own says why itself.
        return WriteResult::Error(error != 0 ? error : EIO);
    }
    SyncFolder(folder);
    return {};
}

}  // namespace kvilon
