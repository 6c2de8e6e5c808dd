#pragma once
// One running instance per user: an exclusive lock on a file, which the system releases
// when the process ends in any way (a crash cannot lock the program out).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvilon {

class SingleInstance {
  public:
    explicit SingleInstance(const std::filesystem::path& lockFile);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another process holds the lock.
    bool Acquired() const { return acquired_; }

    // The lock file of the current user: the runtime folder, else the temporary one.
    static std::filesystem::path DefaultLockFile();
    // Where the running instance listens for files to open: beside its lock.
    static std::filesystem::path SocketBeside(const std::filesystem::path& lockFile);

  private:
    int fd_ = -1;
    bool acquired_ = false;
};

// A second start hands its file to the running instance: the absolute path, one line.
inline constexpr std::size_t kPassedPathLimit = 4096;
std::string PassedFileMessage(const std::string& absolutePath);
// The path a message carries, once a whole line arrived; nothing for anything else (not
// absolute, too long, a control character, no end of line yet).
std::optional<std::string> PassedFile(std::string_view received);
// The running instance answers this once it took the path.
inline constexpr std::string_view kPassedFileTaken = "ok\n";

}  // namespace kvilon
