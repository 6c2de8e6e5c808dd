#include "support/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kvilon {

SingleInstance::SingleInstance(const std::filesystem::path& lockFile) {
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) acquired_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

std::filesystem::path SingleInstance::DefaultLockFile() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::filesystem::path dir =
        runtime && *runtime ? runtime : std::filesystem::temp_directory_path();
    return dir / ("kvilon-" + std::to_string(::getuid()) + ".lock");
}

}  // namespace kvilon
