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
#include <thread>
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
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir))
        if (IsTempOf(e->d_name, prefix)) found.emplace_back(e->d_name);
    ::closedir(dir);
    for (const std::string& name : found) IsStaleTemp(folder, name);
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

// Creates the temporary and takes its lock. A cleaner of another writer may have locked the
// new temporary before us and removed it; then the name no longer names our file and we try
// a new one.
int CreateLockedTemp(const std::string& pattern, std::string& temp, int& lock) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp = pattern;
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -errno;
        // On a descriptor of its own, so that it lasts past the checked close of the written
        // one until the rename. Blocking: a cleaner holds it only to remove the file.
        lock = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        int result = 0;
        while (lock >= 0 && (result = ::flock(lock, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (lock < 0 || result != 0) {
            const int e = errno;
            if (lock >= 0) ::close(lock);
            ::close(fd);
            ::unlink(temp.c_str());
            return -(e != 0 ? e : EIO);
        }
        struct stat mine {
        }, named{};
        if (::fstat(fd, &mine) == 0 && ::stat(temp.c_str(), &named) == 0 &&
            mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
            return fd;
        ::close(lock);
        ::close(fd);
    }
    lock = -1;
    return -EAGAIN;
}

}  // namespace

bool IsStaleTemp(const fs::path& folder, const std::string& name) {
    const fs::path temp = folder / name;
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool removed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Still the file we locked: a writer may have replaced the name meanwhile.
        struct stat named {};
        if (::stat(temp.c_str(), &named) == 0 && named.st_ino == st.st_ino &&
            named.st_dev == st.st_dev)
            removed = ::unlink(temp.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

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

WriteResult WriteResult::Refused(std::string why) {
    WriteResult r;
    r.kind_ = Kind::Refused;
    r.why_ = std::move(why);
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
        case Kind::Refused:
            return why_;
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
        case ESTALE:
            return "временный файл удален другой программой";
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
    if (result.RefusedBefore()) return result.Reason();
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

WriteResult WriteFileReplacing(const fs::path& path,
                               const std::function<bool(const PieceWriter&)>& make) {
    PreparedFile prepared(path, make);
    return prepared.Commit();
}

PreparedFile::PreparedFile(const fs::path& requested,
                           const std::function<bool(const PieceWriter&)>& make) {
    int error = 0;
    const auto failed = [&](int e) {
        if (error == 0) error = e != 0 ? e : EIO;
        return false;
    };
    // Runs `make` to its end whatever happened before.
    const auto unwritten = [&](WriteResult result) {
        make([](std::string_view) {});
        result_ = result;
    };

    // Write through a symbolic link to the file it names, not over the link.
    std::error_code ec;
    target_ = requested;
    if (fs::is_symlink(requested, ec)) {
        target_ = fs::weakly_canonical(requested, ec);
        if (ec) {
            unwritten(WriteResult::Error(ec.value()));
            return;
        }
    }
    mode_t mode = 0;
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            unwritten(WriteResult::Error(EISDIR));
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            unwritten(WriteResult::NotAFile());
            return;
        }
        if (IsReadOnlyFile(target_)) {
            unwritten(WriteResult::ReadOnly());
            return;
        }
        mode = st.st_mode & 07777;
    } else {
        mode = NewFileMode();
    }

    const fs::path folder = target_.parent_path();
    const std::string prefix = TempNamePrefix(target_.filename().string());
    RemoveStaleTemps(folder, prefix);
    const int fd = CreateLockedTemp((folder / (prefix + std::string(kTempRandom, 'X'))).string(),
                                    temp_, lock_);
    if (fd < 0) {
        temp_.clear();
        unwritten(WriteResult::Error(-fd));
        return;
    }
    bool ok = ::fchmod(fd, mode) == 0 || failed(errno);
    const bool made =
        make([&](std::string_view piece) { ok = ok && (WriteAll(fd, piece) || failed(errno)); });
    ok = ok && made && (::fsync(fd) == 0 || failed(errno));
    ok = (::close(fd) == 0 || failed(errno)) && ok;
    if (!ok) {
        Drop();
        // A making that failed on its own says why itself.
        result_ = WriteResult::Error(error != 0 ? error : EIO);
        return;
    }
    pending_ = true;
}

PreparedFile::~PreparedFile() {
    Drop();
}

void PreparedFile::Drop() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
    pending_ = false;
}

WriteResult PreparedFile::Commit() {
    if (!pending_) return result_;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int e = errno;
        Drop();
        // Our temporary gone before the rename: removed by something else than us.
        const fs::path folder = target_.parent_path();
        std::error_code ec;
        result_ = WriteResult::Error(
            e == ENOENT && fs::is_directory(folder.empty() ? fs::path(".") : folder, ec) ? ESTALE
                                                                                         : e);
        return result_;
    }
    temp_.clear();
    Drop();
    SyncFolder(target_.parent_path());
    return result_;
}

FileLock::~FileLock() {
    Release();
}

void FileLock::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

FileLock::Outcome FileLock::Acquire(const fs::path& path, std::chrono::milliseconds wait) {
    Release();
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT ? Outcome::NoFile : Outcome::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The file may have been replaced while we waited: hold the one the name names.
            struct stat held {
            }, named{};
            if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
                held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
                fd_ = fd;
                return Outcome::Held;
            }
            ::close(fd);
            continue;
        }
        const int e = errno;
        ::close(fd);
        if (e != EWOULDBLOCK && e != EINTR) return Outcome::Failed;
        if (std::chrono::steady_clock::now() >= until) return Outcome::Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Digest::Add(std::string_view bytes) {
    for (unsigned char c : bytes) h_ = (h_ ^ c) * 1099511628211ull;
}

std::string Digest::Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h_));
    return text;
}

std::optional<std::string> FileDigest(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Digest digest;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        digest.Add({buffer.data(), static_cast<std::size_t>(n)});
    }
    ::close(fd);
    return digest.Hex();
}

}  // namespace kvilon
