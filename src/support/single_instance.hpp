#pragma once
// One running instance per user: an exclusive lock on a file, which the system releases
// when the process ends in any way (a crash cannot lock the program out).

#include <filesystem>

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

  private:
    int fd_ = -1;
    bool acquired_ = false;
};

}  // namespace kvilon
