#include "workspace/scheme_json.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "support/text.hpp"
#include "workspace/side_file.hpp"

namespace kvilon {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kSideMember = "side";

// The text is read twice, as events, never as a document tree (a tree of a million records
// takes gigabytes): first for its syntax and keys given twice, so that those are found
// wherever they are, then into the tables, stopping at the first wrong value. Both passes are
// linear in the text.

// A key given twice in one object would silently lose one of its values. Counts the records
// of each table on the way, so that the tables take their room at once.
class KeyWatch {
  public:
    std::string duplicate;                                 // the first one in the text
    std::unordered_map<std::string, std::size_t> records;  // by table
    bool tooDeep = false;  // the reading stopped: nested past kJsonMostDepth

    bool start_object(std::size_t) {
        if (Deeper()) return false;
        if (nest_.size() == 2 && nest_[0] == '{' && nest_[1] == '[') ++records[table_];
        nest_.push_back('{');
        if (depth_ == levels_.size()) levels_.emplace_back();
        levels_[depth_++].clear();
        return true;
    }
    bool end_object() {
        if (!nest_.empty()) nest_.pop_back();
        if (depth_ > 0) --depth_;
        return true;
    }
    bool start_array(std::size_t) {
        if (Deeper()) return false;
        nest_.push_back('[');
        return true;
    }
    bool end_array() {
        if (!nest_.empty()) nest_.pop_back();
        return true;
    }
    bool key(std::string& name) {
        if (nest_.size() == 1) table_ = name;
        if (depth_ > 0 && !levels_[depth_ - 1].insert(name).second && duplicate.empty())
            duplicate = name;
        return true;
    }
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(std::int64_t) { return true; }
    bool number_unsigned(std::uint64_t) { return true; }
    bool number_float(double, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

  private:
    // Every later pass, and the tree of the "side" member, then stays within the bound.
    bool Deeper() { return tooDeep = nest_.size() >= kJsonMostDepth; }

    // Kept between objects so that a million records do not build a million sets.
    std::vector<std::unordered_set<std::string>> levels_;
    std::size_t depth_ = 0;
    std::string nest_;  // "{" and "[" from the outside in
    std::string table_;
};

// A member read whole from the events as a small document: the "side" object, which the side
// file's reader then reads.
class ValueCapture {
  public:
    Json value;
    bool given = false;

    bool Active() const { return active_; }
    void Start() { active_ = given = true; }
    void Key(const std::string& name) { key_ = name; }
    void Scalar(Json v) {
        Put(std::move(v));
        if (stack_.empty()) active_ = false;
    }
    // Only the innermost open value grows, so the places of the outer ones stay valid.
    void Open(Json v) { stack_.push_back(&Put(std::move(v))); }
    void Close() {
        stack_.pop_back();
        if (stack_.empty()) active_ = false;
    }

  private:
    Json& Put(Json v) {
        if (stack_.empty()) return value = std::move(v);
        Json& top = *stack_.back();
        if (top.is_object()) return top[key_] = std::move(v);
        top.push_back(std::move(v));
        return top.back();
    }

    bool active_ = false;
    std::vector<Json*> stack_;
    std::string key_;
};

// The tables filled from the events of a text whose syntax is known to be right.
class TableFiller {
  public:
    TableFiller(Scheme& scheme, const std::unordered_map<std::string, std::size_t>& records,
                std::vector<std::string>* notes)
        : scheme_(scheme), records_(records), notes_(notes) {}

    std::string error;  // why it stopped
    ValueCapture side;

    bool start_object(std::size_t) {
        if (side.Active()) return Captured([&] { side.Open(Json::object()); });
        switch (at_) {
            case At::Start:
                at_ = At::Root;
                return true;
            case At::ParamValue:
                return BeginRecord(scheme_.Param, 0, At::Root);
            case At::Records:
                return BeginRecord(*table_, table_->Size(), At::Records);
            default:
                return Wrong();
        }
    }
    bool end_object() {
        if (side.Active()) return Captured([&] { side.Close(); });
        if (at_ == At::Record) at_ = after_;
        return true;
    }
    bool start_array(std::size_t) {
        if (side.Active()) return Captured([&] { side.Open(Json::array()); });
        if (at_ == At::TableValue) {
            if (const auto n = records_.find(std::string(table_->Name())); n != records_.end())
                table_->Reserve(n->second);
            at_ = At::Records;
            return true;
        }
        return Wrong();
    }
    bool end_array() {
        if (side.Active()) return Captured([&] { side.Close(); });
        at_ = At::Root;
        return true;
    }
    bool key(std::string& name) {
        if (side.Active()) return Captured([&] { side.Key(name); });
        if (at_ == At::Root) return Table(name);
        const auto& fields = table_->Fields();
        // Fields come in declared order as a rule: the one after the last, then a search.
        if (field_ + 1 < fields.size() && name == fields[field_ + 1].name) {
            ++field_;
        } else {
            field_ = 0;
            while (field_ < fields.size() && name != fields[field_].name) ++field_;
            if (field_ == fields.size())
                return Fail(Where() + ", поле \"" + OneLineText(name) + "\": неизвестное поле");
        }
        at_ = At::FieldValue;
        return true;
    }
    bool null() {
        if (side.Active()) return Captured([&] { side.Scalar(nullptr); });
        if (at_ == At::ParamValue) {
            at_ = At::Root;
            return true;
        }
        return Wrong();
    }
    bool boolean(bool v) {
        if (side.Active()) return Captured([&] { side.Scalar(v); });
        if (at_ != At::FieldValue || Field().type != FieldType::Boolean) return Wrong();
        return Store(v);
    }
    bool number_integer(std::int64_t v) {
        if (side.Active()) return Captured([&] { side.Scalar(v); });
        return Integer(v >= std::numeric_limits<std::int32_t>::min(), static_cast<double>(v), v);
    }
    bool number_unsigned(std::uint64_t v) {
        if (side.Active()) return Captured([&] { side.Scalar(v); });
        return Integer(v <= std::uint64_t(INT32_MAX), static_cast<double>(v),
                       static_cast<std::int64_t>(std::min<std::uint64_t>(v, INT32_MAX)));
    }
    bool number_float(double v, const std::string&) {
        if (side.Active()) return Captured([&] { side.Scalar(v); });
        if (at_ != At::FieldValue || Field().type != FieldType::Float) return Wrong();
        if (!std::isfinite(v)) return WrongField("конечное число");
        return Store(v);
    }
    bool string(std::string& v) {
        if (side.Active()) return Captured([&] { side.Scalar(v); });
        if (at_ != At::FieldValue || Field().type != FieldType::String) return Wrong();
        const auto width = static_cast<std::size_t>(Field().size);
        if (CharCount(v) > width)
            Note(Where() + ", поле \"" + Field().name + "\": текст длиннее " +
                 std::to_string(width) + " знаков обрезан");
        return Store(CutChars(v, width));
    }
    bool binary(Json::binary_t&) { return Wrong(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

    // Said once, after the text is read.
    void FinishNotes() {
        if (notes_ && skippedNotes_ > 0)
            notes_->push_back("и еще " + std::to_string(skippedNotes_) + " полей обрезано");
    }

  private:
    enum class At { Start, Root, ParamValue, TableValue, Records, Record, FieldValue };
    static constexpr std::size_t kMostNotes = 20;

    bool Fail(std::string reason) {
        error = std::move(reason);
        return false;
    }
    template <class Event>
    static bool Captured(const Event& event) {
        event();
        return true;
    }
    std::string Where() const { return RecordPlace(table_->Name(), record_); }
    const FieldInfo& Field() const { return table_->Fields()[field_]; }

    bool Table(const std::string& name) {
        if (name == kSideMember) {
            side.Start();
            return true;
        }
        if (name == "Param") {
            table_ = &scheme_.Param;
            at_ = At::ParamValue;
            return true;
        }
        for (TableBase* t :
             std::initializer_list<TableBase*>{&scheme_.Shem, &scheme_.Mest, &scheme_.Etaz})
            if (name == t->Name()) {
                table_ = t;
                at_ = At::TableValue;
                return true;
            }
        return Fail("неизвестная таблица \"" + OneLineText(name) + "\"");
    }
    bool BeginRecord(TableBase& table, std::size_t record, At after) {
        table_ = &table;
        record_ = record;
        row_ = table.AppendEmpty();
        field_ = static_cast<std::size_t>(-1);
        after_ = after;
        at_ = At::Record;
        return true;
    }

    // A value that is not what its place needs, the text telling what it needs.
    bool Wrong() {
        switch (at_) {
            case At::Start:
                return Fail("ожидается объект с таблицами Param, Shem, Mest, Etaz");
            case At::ParamValue:
                return Fail(RecordPlace(scheme_.Param.Name(), 0) + ": ожидается объект");
            case At::TableValue:
                return Fail(std::string(table_->Name()) + ": ожидается массив записей");
            case At::Records:
                return Fail(RecordPlace(table_->Name(), table_->Size()) + ": ожидается объект");
            case At::FieldValue:
                switch (Field().type) {
                    case FieldType::String:
                        return WrongField("строка");
                    case FieldType::Integer:
                        return WrongField("целое число");
                    case FieldType::Boolean:
                        return WrongField("true или false");
                    case FieldType::Float:
                        return WrongField("число");
                }
                break;
            default:
                break;
        }
        return WrongField("значение");
    }
    bool WrongField(const char* expected) {
        return Fail(Where() + ", поле \"" + Field().name + "\": ожидается " + expected);
    }

    bool Integer(bool inRange, double asFloat, std::int64_t v) {
        if (at_ != At::FieldValue) return Wrong();
        if (Field().type == FieldType::Float) return Store(asFloat);
        if (Field().type != FieldType::Integer) return Wrong();
        if (!inRange || v > std::numeric_limits<std::int32_t>::max())
            return WrongField("целое число от -2147483648 до 2147483647");
        return Store(static_cast<std::int32_t>(v));
    }
    bool Store(FieldValue v) {
        table_->Set(row_, field_, std::move(v));
        at_ = At::Record;
        return true;
    }
    void Note(std::string text) {
        if (!notes_) return;
        if (notes_->size() < kMostNotes)
            notes_->push_back(std::move(text));
        else
            ++skippedNotes_;
    }

    Scheme& scheme_;
    const std::unordered_map<std::string, std::size_t>& records_;
    std::vector<std::string>* notes_;
    std::size_t skippedNotes_ = 0;
    At at_ = At::Start, after_ = At::Root;
    TableBase* table_ = nullptr;
    std::size_t record_ = 0, row_ = 0, field_ = 0;
};

// Nothing half-imported.
Status Refused(std::string reason, Scheme& scheme, std::vector<std::string>* notes) {
    scheme.Clear();
    if (notes) notes->clear();
    return Status::Failure(std::move(reason));
}

// Both passes over one text; `parse(handler)` reads the whole text into the handler.
template <class Parse>
Status ReadScheme(const Parse& parse, Scheme& scheme, std::vector<std::string>* notes,
                  SchemeExtras* extras) {
    scheme.Clear();
    if (notes) notes->clear();
    if (extras) *extras = {};
    std::string reason;
    try {
        KeyWatch keys;
        parse(keys);
        if (keys.tooDeep) return Refused(JsonTooDeepText(), scheme, notes);
        if (!keys.duplicate.empty())
            return Refused("поле \"" + OneLineText(keys.duplicate) + "\" задано дважды", scheme,
                           notes);
        TableFiller filler(scheme, keys.records, notes);
        if (parse(filler)) {
            // Any other shape would be cut to the field's width ("квадрат" to "квадр") and
            // then calculated as rectangular; an empty one stays what a missing field gives.
            for (std::size_t r = 0; r < scheme.Shem.rows.size(); ++r) {
                const std::string& shape = scheme.Shem.rows[r].Konfig;
                if (!shape.empty() && shape != kRound && shape != kRect)
                    return Refused(RecordPlace(scheme.Shem.Name(), r) +
                                       ", поле \"Konfig\": ожидается \"" + kRound + "\" или \"" +
                                       kRect + "\"",
                                   scheme, notes);
            }
            // null, as for Param: none.
            if (filler.side.given && !filler.side.value.is_null()) {
                SideReading side = SideFromJson(filler.side.value.dump());
                if (!side.ignored.empty())
                    return Refused(std::string(kSideMember) + ": " + side.ignored.front(), scheme,
                                   notes);
                if (extras) *extras = std::move(side.extras);
            }
            filler.FinishNotes();
            return {};
        }
        reason = filler.error;
    } catch (const Json::parse_error& e) {
        reason = JsonSyntaxError(e);
    } catch (const std::exception& e) {
        reason = std::string("JSON не прочитан: ") + e.what();
    }
    return Refused(reason, scheme, notes);
}

void WriteValue(JsonWriter& w, const std::string& v) {
    w.String(v);
}
void WriteValue(JsonWriter& w, std::int32_t v) {
    w.Integer(v);
}
void WriteValue(JsonWriter& w, bool v) {
    w.Boolean(v);
}
void WriteValue(JsonWriter& w, double v) {
    w.Number(v);
}

template <class R>
void WriteRecord(JsonWriter& w, const R& record) {
    w.BeginObject();
    for (const auto& d : R::Descriptors()) {
        w.Key(d.info.name);
        std::visit([&](auto member) { WriteValue(w, record.*member); }, d.member);
    }
    w.EndObject();
}

template <class R>
void WriteTable(JsonWriter& w, const char* name, const Table<R>& table) {
    w.Key(name);
    w.BeginArray();
    for (const R& record : table.rows) WriteRecord(w, record);
    w.EndArray();
}

}  // namespace

void WriteSchemeTables(JsonWriter& w, const Scheme& scheme) {
    w.Key("Param");
    if (scheme.Param.Empty())
        w.Null();
    else
        WriteRecord(w, scheme.Param.rows.front());
    WriteTable(w, "Shem", scheme.Shem);
    WriteTable(w, "Mest", scheme.Mest);
    WriteTable(w, "Etaz", scheme.Etaz);
}

void WriteSchemeJson(std::ostream& out, const Scheme& scheme, const SchemeExtras* extras) {
    {
        JsonWriter w(out);
        w.BeginObject();
        WriteSchemeTables(w, scheme);
        if (extras && !extras->Empty()) {
            w.Key(kSideMember);
            WriteSideJson(w, *extras);
        }
        w.EndObject();
    }
    out << '\n';
}

std::string SchemeToJson(const Scheme& scheme, const SchemeExtras* extras) {
    std::ostringstream out;
    WriteSchemeJson(out, scheme, extras);
    return out.str();
}

Status SchemeFromJson(std::string_view text, Scheme& scheme, std::vector<std::string>* notes,
                      SchemeExtras* extras) {
    return ReadScheme(
        [&](auto& handler) { return Json::sax_parse(text.begin(), text.end(), &handler); }, scheme,
        notes, extras);
}

Status SchemeFromJson(std::istream& in, Scheme& scheme, std::vector<std::string>* notes,
                      SchemeExtras* extras) {
    return ReadScheme(
        [&](auto& handler) {
            in.clear();
            in.seekg(0);
            return Json::sax_parse(in, &handler);
        },
        scheme, notes, extras);
}

}  // namespace kvilon
