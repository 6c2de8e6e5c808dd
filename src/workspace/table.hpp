#pragma once
// In-memory tables: a vector of plain records plus one descriptor per field. The
// descriptor list drives the table-set file, the JSON form and lookup by name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/text.hpp"

namespace kvilon {

enum class FieldType { String, Integer, Boolean, Float };

using FieldValue = std::variant<std::string, std::int32_t, bool, double>;

struct FieldInfo {
    const char* name;
    FieldType type;
    int size;  // characters, for strings
};

template <class R>
struct FieldDescriptor {
    FieldInfo info;
    std::variant<std::string R::*, std::int32_t R::*, bool R::*, double R::*> member;
};

template <class R>
constexpr FieldDescriptor<R> StringField(const char* name, int size, std::string R::*m) {
    return {{name, FieldType::String, size}, m};
}
template <class R>
constexpr FieldDescriptor<R> IntField(const char* name, std::int32_t R::*m) {
    return {{name, FieldType::Integer, 0}, m};
}
template <class R>
constexpr FieldDescriptor<R> BoolField(const char* name, bool R::*m) {
    return {{name, FieldType::Boolean, 0}, m};
}
template <class R>
constexpr FieldDescriptor<R> FloatField(const char* name, double R::*m) {
    return {{name, FieldType::Float, 0}, m};
}

// A string value cut to the field's size; other values unchanged.
FieldValue FitToField(const FieldInfo& field, FieldValue value);

// "Shem, запись 2": a record by its table and number from 1, as the readers of the file and
// of JSON name the place a reason speaks of.
std::string RecordPlace(std::string_view table, std::size_t index);

// What the file and JSON code need of a table without knowing its record type.
class TableBase {
  public:
    virtual ~TableBase() = default;
    virtual std::string_view Name() const = 0;
    virtual const std::vector<FieldInfo>& Fields() const = 0;
    virtual std::size_t Size() const = 0;
    virtual void Clear() = 0;
    virtual void Reserve(std::size_t records) = 0;
    virtual std::size_t AppendEmpty() = 0;
    virtual void RemoveLast() = 0;
    virtual FieldValue Get(std::size_t row, std::size_t field) const = 0;
    // Stores a value of the field's type; a string is cut to the field's size.
    virtual void Set(std::size_t row, std::size_t field, FieldValue value) = 0;

    // Index of a field by name without regard to case; -1 when there is none.
    int FieldIndex(std::string_view name) const;
    bool HasFloatField() const;
};

template <class R>
class Table final : public TableBase {
  public:
    std::vector<R> rows;

    std::string_view Name() const override { return R::kTableName; }
    const std::vector<FieldInfo>& Fields() const override {
        static const std::vector<FieldInfo> infos = [] {
            std::vector<FieldInfo> v;
            for (const auto& d : R::Descriptors()) v.push_back(d.info);
            return v;
        }();
        return infos;
    }
    std::size_t Size() const override { return rows.size(); }
    bool operator==(const Table& other) const { return rows == other.rows; }
    bool Empty() const { return rows.empty(); }
    void Clear() override { rows.clear(); }
    void Reserve(std::size_t records) override { rows.reserve(rows.size() + records); }
    std::size_t AppendEmpty() override {
        rows.emplace_back();
        return rows.size() - 1;
    }
    void RemoveLast() override {
        if (!rows.empty()) rows.pop_back();
    }
    FieldValue Get(std::size_t row, std::size_t field) const override {
        return GetField(rows.at(row), field);
    }
    void Set(std::size_t row, std::size_t field, FieldValue value) override {
        SetField(rows.at(row), field, std::move(value));
    }

    static FieldValue GetField(const R& record, std::size_t field) {
        return std::visit([&](auto m) -> FieldValue { return record.*m; },
                          R::Descriptors().at(field).member);
    }
    static void SetField(R& record, std::size_t field, FieldValue value) {
        const auto& d = R::Descriptors().at(field);
        value = FitToField(d.info, std::move(value));
        std::visit(
            [&](auto m) {
                using T = std::remove_reference_t<decltype(record.*m)>;
                record.*m = std::get<T>(value);
            },
            d.member);
    }
};

}  // namespace kvilon
