#pragma once
// JSON written straight to a stream, laid out exactly as nlohmann::json's dump(indent) lays
// out the same document (numbers, escapes, empty containers), without building the document.

#include <cstdint>
#include <exception>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kvilon {

class JsonWriter {
  public:
    explicit JsonWriter(std::ostream& out, int indent = 2) : out_(out), indent_(indent) {}
    ~JsonWriter() { Flush(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject() { Open('{', true); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('[', false); }
    void EndArray() { Close(']'); }
    // The name of the next member of the object open now.
    void Key(std::string_view name);

    void String(std::string_view text);
    void Number(double value);
    void Integer(std::int64_t value);
    void Boolean(bool value);
    void Null();
    // The number, or null when there is none.
    void OptionalNumber(const std::optional<double>& value) {
        if (value)
            Number(*value);
        else
            Null();
    }

    // Everything written so far goes to the stream.
    void Flush();

  private:
    struct Level {
        bool object;
        std::size_t count = 0;
    };
    void BeforeValue();
    void Open(char bracket, bool object);
    void Close(char bracket);
    void NewLine(std::size_t depth);
    void Escaped(std::string_view text);
    void Spill() {
        if (buffer_.size() >= kChunk) Flush();
    }

    static constexpr std::size_t kChunk = 1 << 16;
    std::ostream& out_;
    int indent_;
    std::string buffer_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

// A document held as a tree, written through the writer member by member.
void WriteJsonValue(JsonWriter& writer, const nlohmann::ordered_json& value);
// A reading's syntax error as the user is told it: the library's message without its tag.
std::string JsonSyntaxError(const std::exception& error);

// Outside JSON is nested at most this deep: deeper, it is no data of ours, and a reader or
// writer that recursed on it would run out of stack.
inline constexpr std::size_t kJsonMostDepth = 100;
// Whether the brackets of `text` (outside strings) nest deeper than `most`; linear, no tree.
bool JsonNestedDeeperThan(std::string_view text, std::size_t most = kJsonMostDepth);
// The refusal of such a text.
std::string JsonTooDeepText(std::size_t most = kJsonMostDepth);

}  // namespace kvilon
