#include "workspace/table_set_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <fstream>
#include <new>

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {
namespace {

// Trims, cuts and pads Windows-1251 bytes to exactly `width`, at the end of `out`.
void AppendPadded(std::string& out, std::string_view bytes, int width) {
    std::string_view s = TrimView(bytes);
    auto w = static_cast<std::size_t>(width);
    if (s.size() > w) s = s.substr(0, w);
    out.append(s);
    out.append(w - s.size(), ' ');
}

// Stores a field from its trimmed text; false when a float is not a number.
bool StoreField(TableBase& table, std::size_t row, std::size_t index, const FieldInfo& field,
                std::string_view text) {
    switch (field.type) {
        case FieldType::String:
            table.Set(row, index, Cp1251ToUtf8(text));
            return true;
        case FieldType::Integer:
            table.Set(row, index, ParseInt32(text).value_or(0));
            return true;
        case FieldType::Boolean:
            table.Set(row, index, text == "1");
            return true;
        case FieldType::Float: {
            std::optional<double> v;
            if (text.find(',') == std::string_view::npos) {
                v = ParseFloat(text);
            } else {
                std::string t(text);
                std::replace(t.begin(), t.end(), ',', '.');
                v = ParseFloat(t);
            }
            if (!v) return false;
            table.Set(row, index, *v);
            return true;
        }
    }
    return false;
}

// Reads up to n bytes into `buf`; fewer at the end of the data.
void ReadBytes(std::istream& in, std::size_t n, std::string& buf) {
    buf.resize(n);
    in.read(buf.data(), static_cast<std::streamsize>(n));
    buf.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
}

std::string ReadBytes(std::istream& in, std::size_t n) {
    std::string buf;
    ReadBytes(in, n, buf);
    return buf;
}

std::string Quoted(std::string_view bytes) {
    return "«" + OneLineText(Cp1251ToUtf8(bytes)) + "»";
}

std::string Place(const TableBase& table, long long r) {
    return "Таблица " + RecordPlace(table.Name(), static_cast<std::size_t>(r));
}

Status ParseTable(std::istream& in, TableBase& table) {
    ReadBytes(in, kNameHeaderWidth);  // the name is not checked
    long long count = 0;
    if (auto c = ParseInt32(ReadBytes(in, kCountHeaderWidth))) count = *c;
    const auto& fields = table.Fields();
    const auto width = static_cast<std::size_t>(RecordWidth(table));
    const auto cut = [&](long long r) {
        return Status::Failure(Place(table, r) + " из " + std::to_string(count) +
                               ": файл обрывается");
    };
    std::string record;
    for (long long r = 0; r < count; ++r) {
        ReadBytes(in, width, record);
        if (in.bad()) return Status::Failure("ошибка чтения файла");
        // Past the end every further record would be empty; a table without a float field
        // would otherwise take a huge count of empty records.
        if (record.empty() && !table.HasFloatField()) return cut(r);
        std::size_t row = table.AppendEmpty();
        std::size_t offset = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            auto w = static_cast<std::size_t>(FieldWidth(fields[i]));
            const std::string_view slice =
                offset < record.size() ? std::string_view(record).substr(offset, w)
                                       : std::string_view();
            offset += w;
            const std::string_view text = TrimView(slice);
            if (!StoreField(table, row, i, fields[i], text)) {
                table.RemoveLast();  // a record that failed is not kept
                if (slice.size() < w) return cut(r);
                const std::string field = Place(table, r) + ": поле " + fields[i].name;
                if (text.empty()) return Status::Failure(field + " пустое");
                return Status::Failure(field + " " + Quoted(text) + " не число");
            }
        }
    }
    return {};
}

std::string TempNameBeside(const std::filesystem::path& path) {
    return path.string() + ".XXXXXX";
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int FieldWidth(const FieldInfo& field) {
    switch (field.type) {
        case FieldType::String:
            return field.size;
        case FieldType::Integer:
            return 12;
        case FieldType::Boolean:
            return 1;
        case FieldType::Float:
            return 16;
    }
    return 0;
}

int RecordWidth(const TableBase& table) {
    int w = 0;
    for (const auto& f : table.Fields()) w += FieldWidth(f);
    return w;
}

namespace {

void AppendField(std::string& out, const FieldInfo& field, const FieldValue& value) {
    int width = FieldWidth(field);
    switch (field.type) {
        case FieldType::String:
            return AppendPadded(out, Utf8ToCp1251(std::get<std::string>(value)), width);
        case FieldType::Integer: {
            char digits[16];
            const auto done = std::to_chars(digits, digits + sizeof digits,
                                            std::get<std::int32_t>(value));
            return AppendPadded(out, std::string_view(digits, done.ptr - digits), width);
        }
        case FieldType::Boolean:
            out += std::get<bool>(value) ? '1' : '0';
            return;
        case FieldType::Float:
            return AppendPadded(
                out, FormatFloatFitting(std::get<double>(value), static_cast<std::size_t>(width)),
                width);
    }
    out.append(static_cast<std::size_t>(width), ' ');
}

}  // namespace

std::string SerializeTableSet(const std::vector<const TableBase*>& tables) {
    std::string out;
    std::size_t bytes = 0;
    for (const TableBase* table : tables)
        bytes += kNameHeaderWidth + kCountHeaderWidth +
                 table->Size() * static_cast<std::size_t>(RecordWidth(*table));
    out.reserve(bytes);
    for (const TableBase* table : tables) {
        AppendPadded(out, table->Name(), kNameHeaderWidth);
        AppendPadded(out, std::to_string(table->Size()), kCountHeaderWidth);
        const auto& fields = table->Fields();
        for (std::size_t r = 0; r < table->Size(); ++r)
            for (std::size_t i = 0; i < fields.size(); ++i)
                AppendField(out, fields[i], table->Get(r, i));
    }
    return out;
}

Status ParseTableSet(std::istream& in, const std::vector<TableBase*>& tables) {
    try {
        for (TableBase* table : tables)
            if (Status read = ParseTable(in, *table); !read) return read;
        return {};
    } catch (const std::bad_alloc&) {
        return Status::Failure("не хватает памяти");
    } catch (const std::exception& e) {
        return Status::Failure(std::string("файл не прочитан: ") + e.what());
    }
}

Status ReadTableSet(const std::filesystem::path& path, const std::vector<TableBase*>& tables) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Status::Failure("файл не найден");
    if (!std::filesystem::is_regular_file(path, ec)) return Status::Failure("это не файл");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::Failure("файл не открывается");
    return ParseTableSet(in, tables);
}

bool WriteFileReplacing(const std::filesystem::path& requested, const std::string& bytes) {
    std::error_code ec;
    // Write through a symbolic link to the file it names, not over the link.
    std::filesystem::path path = requested;
    if (std::filesystem::is_symlink(requested, ec)) {
        auto target = std::filesystem::weakly_canonical(requested, ec);
        if (ec) return false;
        path = target;
    }
    mode_t mode = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::string tmpl = TempNameBeside(path);
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmpl.c_str());
    return ok;
}

bool WriteTableSet(const std::filesystem::path& path, const std::vector<const TableBase*>& tables) {
    try {
        return WriteFileReplacing(path, SerializeTableSet(tables));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kvilon
