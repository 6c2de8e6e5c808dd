#pragma once
// Every file the programs write goes through here: the bytes go to a temporary file beside
// the target, which replaces it (rename) only when complete and on the disk, so a failed or
// killed write leaves the previous file whole.

#include <filesystem>
#include <functional>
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

    bool Ok() const { return kind_ == Kind::Done; }
    explicit operator bool() const { return Ok(); }
    bool ReadOnlyTarget() const { return kind_ == Kind::ReadOnly; }
    // Why, in words from the error ("нет места на диске", "это папка"); empty when done.
    std::string Reason() const;

  private:
    enum class Kind { Done, Error, ReadOnly, NotAFile };
    Kind kind_ = Kind::Done;
    int error_ = 0;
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

}  // namespace kvilon
