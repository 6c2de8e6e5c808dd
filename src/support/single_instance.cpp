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

std::filesystem::path SingleInstance::SocketBeside(const std::filesystem::path& lockFile) {
    std::filesystem::path socket = lockFile;
    return socket.replace_extension(".socket");
}

std::string PassedFileMessage(const std::string& absolutePath) {
    return absolutePath + "\n";
}

std::optional<std::string> PassedFile(std::string_view received) {
    const std::size_t end = received.find('\n');
    if (end == std::string_view::npos || end > kPassedPathLimit) return std::nullopt;
    const std::string_view path = received.substr(0, end);
    if (path.empty() || path.front() != '/') return std::nullopt;
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    return std::string(path);
}

}  // namespace kvilon
