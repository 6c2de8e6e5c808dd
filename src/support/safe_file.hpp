#pragma once
// Every file the programs write goes through here: the bytes go to a temporary file beside
// the target, which replaces it (rename) only when complete and on the disk, so a failed or
// killed write leaves the previous file whole.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kvilon {

// What became of a write: done, or why not.
class [[nodiscard]] WriteResult {
  public:
    WriteResult() = default;  // done
    static WriteResult Error(int error);
    static WriteResult ReadOnly();
    static WriteResult NotAFile();
    // Refused before anything was written, `why` being the whole sentence.
    static WriteResult Refused(std::string why);

    bool Ok() const { return kind_ == Kind::Done; }
    explicit operator bool() const { return Ok(); }
    bool ReadOnlyTarget() const { return kind_ == Kind::ReadOnly; }
    bool RefusedBefore() const { return kind_ == Kind::Refused; }
    // Why, in words from the error ("нет места на диске", "это папка"); empty when done.
    std::string Reason() const;

  private:
    enum class Kind { Done, Error, ReadOnly, NotAFile, Refused };
    Kind kind_ = Kind::Done;
    int error_ = 0;
    std::string why_;
};

// The message of a failed write: "файл только для чтения: PATH" for a file the user may not
// write, otherwise `lead` and the path with the reason: "не удалось записать схему: PATH (нет
// места на диске)".
std::string WriteFailureText(const std::string& lead, const std::string& path,
                             const WriteResult& result);

// An existing file whose mode bits deny the user writing it. The mode decides, not access(2):
// root may write anything, yet a file nobody may write is kept as it is for root too.
bool IsReadOnlyFile(const std::filesystem::path& path);

// The temporaries of a file are named after it, "." NAME ".kvilon-" and six characters; a
// long name is cut and marked with a hash of the whole name so that the name fits NAME_MAX.
std::string TempNamePrefix(const std::string& fileName);

// Takes the pieces of a file's bytes in order.
using PieceWriter = std::function<void(std::string_view)>;

// Writes bytes to a file safely, removing first the temporaries that killed writes of the
// same file left. A read-only file is refused; a symbolic link is written through.
WriteResult WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);
// The same with the bytes made piece by piece: `make` gives them to the writer it is passed
// and says whether it made them all. It runs to its end even when the file cannot be
// written, so that a failure of its own is known first.
WriteResult WriteFileReplacing(const std::filesystem::path& path,
                               const std::function<bool(const PieceWriter&)>& make);

// A file written into its temporary but not yet in place. Two files are replaced as one by
// preparing both and only then committing both: a failure before the commits leaves both old.
// Dropped uncommitted, the temporary goes and the target stays as it was.
class PreparedFile {
  public:
    PreparedFile(const std::filesystem::path& path,
                 const std::function<bool(const PieceWriter&)>& make);
    ~PreparedFile();
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;

    // How the writing went; a commit of a failed one does nothing and says the same.
    const WriteResult& Written() const { return result_; }
    WriteResult Commit();

  private:
    void Drop();

    std::filesystem::path target_;
    std::string temp_;
    int lock_ = -1;
    bool pending_ = false;
    WriteResult result_;
};

// Whether the temporary `name` in `folder` is one its writer left: not locked by a live one.
bool IsStaleTemp(const std::filesystem::path& folder, const std::string& name);

// An advisory lock on a file for a read-modify-write, held until the object goes. The file
// is replaced by renames, so the lock is taken on the file the path names at that moment;
// every writer of the file that holds it sees the others' changes.
class FileLock {
  public:
    enum class Outcome { Held, NoFile, Busy, Failed };
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits up to `wait` for another holder; a missing file has nothing to hold (NoFile).
    Outcome Acquire(const std::filesystem::path& path,
                    std::chrono::milliseconds wait = std::chrono::seconds(10));
    void Release();

  private:
    int fd_ = -1;
};

// The digest that ties files written together: FNV-1a of the bytes, 64 bits.
class Digest {
  public:
    void Add(std::string_view bytes);
    std::uint64_t Value() const { return h_; }
    // Sixteen lower-case hex digits.
    std::string Hex() const;

  private:
    std::uint64_t h_ = 14695981039346656037ull;
};
// The digest of a file's bytes; nothing when it cannot be read.
std::optional<std::string> FileDigest(const std::filesystem::path& path);

}  // namespace kvilon
