#include "workspace/table_set_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "support/numbers.hpp"
#include "support/regular_file.hpp"
#include "support/text.hpp"

namespace kvilon {
namespace {

// Cuts and pads trimmed Windows-1251 bytes to exactly `width`, at the end of `out`.
void AppendFitted(std::string& out, std::string_view trimmed, int width) {
    auto w = static_cast<std::size_t>(width);
    if (trimmed.size() > w) trimmed = trimmed.substr(0, w);
    out.append(trimmed);
    out.append(w - trimmed.size(), ' ');
}

// The same for bytes not yet trimmed.
void AppendPadded(std::string& out, std::string_view bytes, int width) {
    AppendFitted(out, TrimView(bytes), width);
}

// A field's value from its trimmed text; nothing when a float is not a number.
std::optional<FieldValue> FieldValueOf(const FieldInfo& field, std::string_view text) {
    switch (field.type) {
        case FieldType::String:
            return Cp1251ToUtf8(text);
        case FieldType::Integer:
            return ParseInt32(text).value_or(0);
        case FieldType::Boolean:
            return text == "1";
        case FieldType::Float: {
            std::optional<double> v;
            if (text.find(',') == std::string_view::npos) {
                v = ParseFloat(text);
            } else {
                std::string t(text);
                std::replace(t.begin(), t.end(), ',', '.');
                v = ParseFloat(t);
            }
            if (!v) return std::nullopt;
            return *v;
        }
    }
    return std::nullopt;
}

// Stores a field from its trimmed text; false when a float is not a number.
bool StoreField(TableBase& table, std::size_t row, std::size_t index, const FieldInfo& field,
                std::string_view text) {
    auto value = FieldValueOf(field, text);
    if (!value) return false;
    table.Set(row, index, std::move(*value));
    return true;
}

std::string Quoted(std::string_view bytes) {
    return "«" + OneLineText(Cp1251ToUtf8(bytes)) + "»";
}

std::string Place(const TableBase& table, long long r) {
    return "Таблица " + RecordPlace(table.Name(), static_cast<std::size_t>(r));
}

// The bytes of a stream taken from the front, fewer at its end, read in large pieces. What
// Take gives stays valid until the next Take.
class ByteReader {
  public:
    // `size`: the bytes the stream holds, when known.
    explicit ByteReader(std::istream& in, std::optional<std::size_t> size = std::nullopt)
        : in_(in), size_(size) {}

    std::string_view Take(std::size_t n) {
        if (end_ - begin_ < n && !in_.eof() && !in_.bad()) Refill(n);
        const std::size_t taken = std::min(n, end_ - begin_);
        const std::string_view bytes(buffer_.get() + begin_, taken);
        begin_ += taken;
        used_ += taken;
        return bytes;
    }
    bool Bad() const { return in_.bad(); }
    std::size_t Used() const { return used_; }
    // At most the bytes still to come; nothing when the size is not known.
    std::optional<std::size_t> Left() const {
        if (!size_) return std::nullopt;
        return *size_ > used_ ? *size_ - used_ : 0;
    }

  private:
    // Keeps the bytes not taken yet and reads the next piece after them. The buffer is not
    // cleared before it is read into: it is as large as the file's longest record allows.
    void Refill(std::size_t n) {
        constexpr std::size_t kPiece = 1 << 18;
        const std::size_t kept = end_ - begin_, needed = kept + std::max(n, kPiece);
        if (capacity_ < needed) {
            auto larger = std::make_unique_for_overwrite<char[]>(needed);
            if (kept > 0) std::memcpy(larger.get(), buffer_.get() + begin_, kept);
            buffer_ = std::move(larger);
            capacity_ = needed;
        } else if (kept > 0) {
            std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
        }
        begin_ = 0;
        end_ = kept;
        in_.read(buffer_.get() + end_, static_cast<std::streamsize>(capacity_ - end_));
        end_ += static_cast<std::size_t>(std::max<std::streamsize>(in_.gcount(), 0));
    }

    std::istream& in_;
    std::optional<std::size_t> size_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0, begin_ = 0, end_ = 0, used_ = 0;
};

// A table's header: the name is not checked; a count that is not a number reads as 0.
struct CountHeader {
    long long count = 0;
    std::string text;     // trimmed, as it stands in the file
    bool number = false;  // a count not below zero
};

CountHeader ReadCountHeader(ByteReader& in) {
    in.Take(kNameHeaderWidth);
    CountHeader header;
    const std::string_view bytes = in.Take(kCountHeaderWidth);
    header.text = std::string(TrimView(bytes));
    const auto count = ParseInt32(bytes);
    header.number = count && *count >= 0;
    header.count = count.value_or(0);
    return header;
}

long long RecordCount(ByteReader& in) {
    return ReadCountHeader(in).count;
}

// Walks the table's records field by field. The visitor's Start() begins a record,
// Field(index, bytes) takes a field's bytes (false when a float is not a number), End()
// closes the record and Drop() takes back the record that failed. Both the reader and the
// copy go through it, so they fail alike.
template <class Visitor>
Status ScanTable(ByteReader& in, const TableBase& table, long long count, Visitor& visitor) {
    const auto& fields = table.Fields();
    const auto width = static_cast<std::size_t>(RecordWidth(table));
    const auto cut = [&](long long r) {
        return Status::Failure(Place(table, r) + " из " + std::to_string(count) +
                               ": файл обрывается");
    };
    for (long long r = 0; r < count; ++r) {
        const std::string_view record = in.Take(width);
        if (in.Bad()) return Status::Failure("ошибка чтения файла");
        // Past the end every further record would be empty; a table without a float field
        // would otherwise take a huge count of empty records.
        if (record.empty() && !table.HasFloatField()) return cut(r);
        visitor.Start();
        std::size_t offset = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            auto w = static_cast<std::size_t>(FieldWidth(fields[i]));
            const std::string_view slice =
                offset < record.size() ? record.substr(offset, w) : std::string_view();
            offset += w;
            if (!visitor.Field(i, slice)) {
                visitor.Drop();  // a record that failed is not kept
                if (slice.size() < w) return cut(r);
                const std::string_view text = TrimView(slice);
                const std::string name = Place(table, r) + ": поле " + fields[i].name;
                if (text.empty()) return Status::Failure(name + " пустое");
                return Status::Failure(name + " " + Quoted(text) + " не число");
            }
        }
        visitor.End();
    }
    return {};
}

// Stores the records into the table.
struct RecordReader {
    TableBase& table;
    const std::vector<FieldInfo>& fields = table.Fields();
    std::size_t row = 0;

    void Start() { row = table.AppendEmpty(); }
    bool Field(std::size_t i, std::string_view bytes) {
        return StoreField(table, row, i, fields[i], TrimView(bytes));
    }
    void End() {}
    void Drop() { table.RemoveLast(); }
};

Status ParseTable(ByteReader& in, TableBase& table, CountHeader& header) {
    header = ReadCountHeader(in);
    const long long count = header.count;
    // The records the bytes can hold at most: a damaged count reserves no more.
    const auto width = static_cast<std::size_t>(RecordWidth(table));
    if (const auto left = in.Left(); left && count > 0 && width > 0)
        table.Reserve(std::min(static_cast<std::size_t>(count), *left / width + 1));
    RecordReader reader{table};
    return ScanTable(in, table, count, reader);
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
            const auto done =
                std::to_chars(digits, digits + sizeof digits, std::get<std::int32_t>(value));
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

namespace {

// The bytes of the tables handed over in pieces of about `piece` bytes.
void SerializeInPieces(const std::vector<const TableBase*>& tables, std::size_t piece,
                       const PieceWriter& put) {
    std::string out;
    out.reserve(piece + (1 << 12));
    for (const TableBase* table : tables) {
        AppendPadded(out, table->Name(), kNameHeaderWidth);
        AppendPadded(out, std::to_string(table->Size()), kCountHeaderWidth);
        const auto& fields = table->Fields();
        for (std::size_t r = 0; r < table->Size(); ++r) {
            for (std::size_t i = 0; i < fields.size(); ++i)
                AppendField(out, fields[i], table->Get(r, i));
            if (out.size() >= piece) {
                put(out);
                out.clear();
            }
        }
    }
    put(out);
}

}  // namespace

bool SerializeTableSet(const std::vector<const TableBase*>& tables, const PieceWriter& put) {
    try {
        SerializeInPieces(tables, std::size_t{1} << 20, put);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string SerializeTableSet(const std::vector<const TableBase*>& tables) {
    std::string out;
    std::size_t bytes = 0;
    for (const TableBase* table : tables)
        bytes += kNameHeaderWidth + kCountHeaderWidth +
                 table->Size() * static_cast<std::size_t>(RecordWidth(*table));
    out.reserve(bytes);
    SerializeInPieces(tables, std::numeric_limits<std::size_t>::max(),
                      [&](std::string_view piece) { out += piece; });
    return out;
}

namespace {

// The reasons of the exceptions a reading may end with.
template <class Read>
Status Guarded(Read read) {
    try {
        return read();
    } catch (const std::bad_alloc&) {
        return Status::Failure("не хватает памяти");
    } catch (const std::exception& e) {
        return Status::Failure(std::string("файл не прочитан: ") + e.what());
    }
}

// Whether a float field's text is already what writing its value gives, "%.15g": at most 15
// significant digits, no exponent (from 0.0001 up to fifteen digits before the point), no
// zeros that the writing would drop, no "-0". Such a decimal reads back to the same digits.
bool WrittenAsDecimal(std::string_view t) {
    const auto digits = [&](std::size_t& i) {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i - from;
    };
    std::size_t i = t.starts_with('-') ? 1 : 0;
    const std::size_t whole = i, wholeDigits = digits(i);
    if (wholeDigits == 0 || (wholeDigits > 1 && t[whole] == '0')) return false;
    std::size_t fraction = i, fractionDigits = 0;
    if (i < t.size() && t[i] == '.') {
        fraction = ++i;
        fractionDigits = digits(i);
        if (fractionDigits == 0 || t[i - 1] == '0') return false;
    }
    if (i != t.size()) return false;
    if (t[whole] != '0') return wholeDigits <= 15 && wholeDigits + fractionDigits <= 15;
    if (fractionDigits == 0) return whole == 0;  // "0"; "-0" is written "0"
    std::size_t zeros = 0;
    while (t[fraction + zeros] == '0') ++zeros;
    return zeros <= 3 && fractionDigits - zeros <= 15;
}

// An integer as writing it gives it: no sign but "-", no leading zero, at most nine digits
// (whatever they are, the number fits).
bool WrittenAsInteger(std::string_view t) {
    const std::size_t sign = t.starts_with('-') ? 1 : 0;
    const std::string_view digits = t.substr(sign);
    if (digits.empty() || digits.size() > 9 || (digits[0] == '0' && t.size() > 1)) return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether every byte reads and writes back as itself: not so the one byte Windows-1251
// gives no letter, written back as "?".
bool RoundTrips(std::string_view text) {
    static const auto kept = [] {
        std::array<bool, 256> bytes{};
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            const std::string one(1, static_cast<char>(b));
            bytes[b] = Utf8ToCp1251(Cp1251ToUtf8(one)) == one;
        }
        return bytes;
    }();
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return kept[static_cast<unsigned char>(c)]; });
}

// Where the blanks padding a field's bytes begin; looked for eight at a time, as most of a
// record is padding.
std::size_t PaddingStart(std::string_view bytes) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020;
    std::size_t end = bytes.size();
    for (std::uint64_t word = 0; end >= 8; end -= 8) {
        std::memcpy(&word, bytes.data() + end - 8, 8);
        if (word != kBlanks) break;
    }
    while (end > 0 && bytes[end - 1] == ' ') --end;
    return end;
}

// Whether a field's trimmed text is what writing the value it reads as gives.
bool WrittenAsRead(FieldType type, std::string_view text) {
    switch (type) {
        case FieldType::String:
            return RoundTrips(text);
        case FieldType::Integer:
            return WrittenAsInteger(text);
        case FieldType::Boolean:
            return text == "1" || text == "0";
        case FieldType::Float:
            return WrittenAsDecimal(text);
    }
    return false;
}

// Writes the records as reading and writing them again gives them, in pieces of about a
// megabyte, so that a large file never stands in memory. A field already in its written
// form, in place and padded with blanks, is kept with its neighbours as one run of bytes;
// any other field is read and written.
struct RecordRewriter {
    static constexpr std::size_t kPiece = 1 << 20;
    std::string& out;
    const PieceWriter& put;
    const std::vector<FieldInfo>& fields;
    std::size_t record = 0;
    std::string_view run{};  // bytes kept as they are, not yet in `out`

    void Start() {
        if (out.size() >= kPiece) {
            put(out);
            out.clear();
        }
        record = out.size();
    }
    bool Field(std::size_t i, std::string_view bytes) {
        const FieldInfo& field = fields[i];
        const auto width = FieldWidth(field);
        // In place: from the first byte, up to blanks to the end of the field.
        const std::string_view placed = bytes.substr(0, PaddingStart(bytes));
        const bool inPlace = bytes.size() == static_cast<std::size_t>(width) &&
                             TrimView(placed).size() == placed.size();
        if (inPlace && WrittenAsRead(field.type, placed)) {
            run = run.empty() ? bytes : std::string_view(run.data(), run.size() + bytes.size());
            return true;
        }
        End();
        const std::string_view text = TrimView(bytes);
        const bool written = WrittenAsRead(field.type, text);
        if (written) {
            AppendFitted(out, text, width);
            return true;
        }
        const auto value = FieldValueOf(field, text);
        if (!value) return false;
        AppendField(out, field, *value);
        return true;
    }
    void End() {
        out.append(run);
        run = {};
    }
    void Drop() {
        run = {};
        out.resize(record);
    }
};

std::string ByteCount(std::uintmax_t n) {
    return std::to_string(n) + " байт";
}

// Why a file that read does not look like a scheme: a count that is no count while bytes
// follow it, bytes left unread where a record could stand, or no record in a file longer
// than the empty tables.
std::string Suspicion(const std::vector<TableBase*>& tables,
                      const std::vector<CountHeader>& headers, const std::vector<bool>& bytesAfter,
                      std::size_t used, std::size_t size) {
    std::vector<std::string> reasons;
    for (std::size_t t = 0; t < headers.size(); ++t)
        if (!headers[t].number && bytesAfter[t]) {
            reasons.push_back("таблица " + std::string(tables[t]->Name()) + ": число записей " +
                              Quoted(headers[t].text) + " не годится");
            break;
        }
    std::size_t widest = 1;
    for (const TableBase* table : tables)
        widest = std::max(widest, static_cast<std::size_t>(RecordWidth(*table)));
    if (size > used && size - used >= widest && !headers.empty()) {
        const std::size_t last = headers.size() - 1;
        reasons.push_back("не прочитано " + ByteCount(size - used) + " из " + std::to_string(size) +
                          " после таблицы " + std::string(tables[last]->Name()) +
                          " (записей: " + std::to_string(tables[last]->Size()) + ")");
    }
    const bool noRecord = std::all_of(tables.begin(), tables.end(),
                                      [](const TableBase* t) { return t->Size() == 0; });
    const std::size_t empty = tables.size() * (kNameHeaderWidth + kCountHeaderWidth);
    if (noRecord && size > empty && reasons.empty())
        reasons.push_back("в файле из " + ByteCount(size) + " нет ни одной записи");
    std::string text;
    for (const auto& r : reasons) text += (text.empty() ? "" : "; ") + r;
    return text;
}

Status ParseTables(std::istream& in, std::optional<std::size_t> size,
                   const std::vector<TableBase*>& tables, std::string* suspicion) {
    if (suspicion) suspicion->clear();
    return Guarded([&] {
        ByteReader reader(in, size);
        std::vector<CountHeader> headers(tables.size());
        std::vector<bool> bytesAfter(tables.size());
        for (std::size_t t = 0; t < tables.size(); ++t) {
            if (Status read = ParseTable(reader, *tables[t], headers[t]); !read) return read;
            bytesAfter[t] = reader.Left().value_or(0) > 0;
        }
        if (suspicion && size)
            *suspicion = Suspicion(tables, headers, bytesAfter, reader.Used(), *size);
        return Status{};
    });
}

}  // namespace

Status ParseTableSet(std::istream& in, const std::vector<TableBase*>& tables) {
    return ParseTables(in, std::nullopt, tables, nullptr);
}

Status RewriteTableSet(std::istream& in, const std::vector<const TableBase*>& tables,
                       const PieceWriter& put) {
    return Guarded([&] {
        std::string out;
        out.reserve(RecordRewriter::kPiece + (1 << 12));
        ByteReader reader(in);
        for (const TableBase* table : tables) {
            const long long count = RecordCount(reader);
            AppendPadded(out, table->Name(), kNameHeaderWidth);
            AppendPadded(out, std::to_string(std::max(count, 0LL)), kCountHeaderWidth);
            RecordRewriter rewriter{out, put, table->Fields()};
            if (Status read = ScanTable(reader, *table, count, rewriter); !read) return read;
        }
        put(out);
        return Status{};
    });
}

Status OpenTableSetFile(const std::filesystem::path& path, std::ifstream& in) {
    if (auto why = NotARegularFile(path)) return Status::Failure(*why);
    in.open(path, std::ios::binary);
    if (!in) return Status::Failure("файл не открывается");
    return {};
}

std::string SchemeSuspicion(const std::filesystem::path& path,
                            const std::vector<TableBase*>& tables) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::string suspicion;
    const Status read = ReadTableSet(path, tables, &suspicion);
    if (!read) return read.Reason();
    return suspicion;
}

bool HoldsNoScheme(const std::filesystem::path& path, const std::vector<TableBase*>& tables) {
    return !SchemeSuspicion(path, tables).empty();
}

Status ReadTableSet(const std::filesystem::path& path, const std::vector<TableBase*>& tables,
                    std::string* suspicion) {
    std::ifstream in;
    if (Status opened = OpenTableSetFile(path, in); !opened) return opened;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ParseTables(in, ec ? std::nullopt : std::optional<std::size_t>(size), tables, suspicion);
}

WriteResult WriteTableSet(const std::filesystem::path& path,
                          const std::vector<const TableBase*>& tables) {
    try {
        // In pieces: a large scheme is not held twice, as tables and as bytes.
        return WriteFileReplacing(path, [&](const PieceWriter& put) {
            SerializeInPieces(tables, RecordRewriter::kPiece, put);
            return true;
        });
    } catch (const std::bad_alloc&) {
        return WriteResult::Error(ENOMEM);
    } catch (const std::exception&) {
        return WriteResult::Error(EIO);
    }
}

}  // namespace kvilon
