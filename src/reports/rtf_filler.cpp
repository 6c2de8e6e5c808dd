#include "reports/rtf_filler.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "support/text.hpp"

namespace kvilon {

namespace {

constexpr std::uintmax_t kMaxTemplateSize = 16u << 20;
constexpr std::size_t kMaxNesting = 32;

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void AppendUnicode(std::string& out, char32_t cp) {
    auto unit = [&out](unsigned u) {
        // The parameter of \u is a signed 16-bit number; "?" is what readers without
        // Unicode show instead.
        int n = u >= 0x8000 ? static_cast<int>(u) - 0x10000 : static_cast<int>(u);
        out += "\\u";
        out += std::to_string(n);
        out += '?';
    };
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        unit(0xD800 + static_cast<unsigned>(cp >> 10));
        unit(0xDC00 + static_cast<unsigned>(cp & 0x3FF));
    } else {
        unit(static_cast<unsigned>(cp));
    }
}

}  // namespace

void AppendRtfText(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[pos]);
        if (c < 0x80) {
            ++pos;
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20 || c == 0x7F) {
                out += ' ';
            } else {
                out += static_cast<char>(c);
            }
            continue;
        }
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp < 0xA0) {
            out += ' ';
        } else if (cp == 0xFFFD) {
            out += '?';  // a broken sequence, as the files get it
        } else if (int b = Cp1251Byte(cp); b >= 0) {
            out += "\\'";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            AppendUnicode(out, cp);
        }
    }
}

std::string RtfText(std::string_view utf8) {
    std::string out;
    AppendRtfText(out, utf8);
    return out;
}

// ---------------------------------------------------------------------------------------

namespace {

struct Node {
    enum class Kind { Text, Value, Block } kind = Kind::Text;
    std::string text;  // the literal, or the variable's name
    std::vector<Node> body;
    std::size_t var = 0;  // resolved before each production
};

// Reads a template into nodes, checking that it is whole RTF.
class Parser {
  public:
    Parser(std::string_view text, std::size_t markerLimit)
        : text_(text), markerLimit_(markerLimit) {}

    bool Run(std::vector<Node>& head, std::vector<Node>& scan, std::vector<Node>& tail,
             std::string& error) {
        if (text_.substr(0, 5) != "{\\rtf") return Fail(error, "это не документ RTF");
        frames_.push_back({Frame::Root, &head, 0, {}});
        std::size_t p = 0;
        bool scanSeen = false;
        while (p < text_.size()) {
            std::size_t q = text_.find("<<", p);
            const bool marker = q != std::string_view::npos;
            if (!marker) q = text_.size();
            if (!Literal(text_.substr(p, q - p), p, marker, error)) return false;
            if (!marker) break;
            const std::size_t end = text_.find(">>", q + 2);
            if (end == std::string_view::npos)
                return Fail(error, "маркер без \">>\" (байт " + std::to_string(q) + ")");
            if (++markers_ > markerLimit_) {
                error = std::string(kTemplateTooLarge) + ": больше " +
                        std::to_string(markerLimit_) + " маркеров";
                return false;
            }
            const std::string inner = Trim(text_.substr(q + 2, end - q - 2));
            p = end + 2;
            // A marker on a line of its own leaves no empty line behind.
            if (p < text_.size() && text_[p] == '\r') ++p;
            if (p < text_.size() && text_[p] == '\n') ++p;
            Frame& frame = frames_.back();
            if (inner == "scan") {
                if (scanSeen) return Fail(error, "вторая область <<scan>>");
                if (frame.kind != Frame::Root) return Fail(error, "<<scan>> внутри блока <<if>>");
                scanSeen = true;
                frames_.push_back({Frame::Scan, &scan, depth_, "scan"});
            } else if (inner == "endscan") {
                if (frame.kind != Frame::Scan) return Fail(error, "<<endscan>> без <<scan>>");
                if (!Close(error)) return false;
                frames_.back().nodes = &tail;
            } else if (inner.rfind("if ", 0) == 0) {
                std::string name = Trim(std::string_view(inner).substr(3));
                if (!ValidName(name))
                    return Fail(error, "неверное имя в маркере <<" + OneLineText(inner) + ">>");
                // Blocks are rendered recursively: a deep nest is refused, not followed.
                if (frames_.size() > kMaxNesting) return Fail(error, "слишком глубокие блоки");
                frame.nodes->push_back({Node::Kind::Block, LowerAscii(name), {}, 0});
                frames_.push_back({Frame::If, &frame.nodes->back().body, depth_, "if " + name});
            } else if (inner == "endif") {
                if (frame.kind != Frame::If) return Fail(error, "<<endif>> без <<if>>");
                if (!Close(error)) return false;
            } else if (ValidName(inner)) {
                frame.nodes->push_back({Node::Kind::Value, LowerAscii(inner), {}, 0});
            } else {
                return Fail(error, "неизвестный маркер <<" + OneLineText(inner) + ">>");
            }
        }
        if (frames_.size() > 1)
            return Fail(error, "<<" + frames_.back().opened + ">> без окончания");
        if (depth_ != 0) return Fail(error, "скобки групп не сбалансированы");
        // The document is one group: whatever follows it would be written outside it, and
        // the pictures go before its closing brace.
        if (text_.find_first_not_of(std::string_view(" \t\r\n\0", 5), documentEnd_ + 1) !=
            std::string_view::npos)
            return Fail(error, "текст после конца документа (байт " +
                                   std::to_string(documentEnd_ + 1) + ")");
        if (!scanSeen) return Fail(error, "нет области <<scan>>");
        return true;
    }

  private:
    struct Frame {
        enum Kind { Root, Scan, If } kind;
        std::vector<Node>* nodes;
        long depth;  // group depth where the region or block opened
        std::string opened;
    };

    static bool Fail(std::string& error, std::string reason) {
        error = "шаблон поврежден: " + std::move(reason);
        return false;
    }

    static bool ValidName(std::string_view name) {
        if (name.empty()) return false;
        for (char c : name)
            if (!IsNameChar(c)) return false;
        return true;
    }

    // A region or block must end at the group depth where it began.
    bool Close(std::string& error) {
        if (depth_ != frames_.back().depth)
            return Fail(error, "<<" + frames_.back().opened + ">> не содержит целых групп");
        frames_.pop_back();
        return true;
    }

    // Counts the groups of a stretch of RTF; a marker may not follow it in the middle of
    // a control word or escape, where a value would become part of the control word.
    bool Literal(std::string_view s, std::size_t offset, bool markerFollows, std::string& error) {
        const long floor = frames_.back().depth;
        std::size_t i = 0;
        auto cut = [&] {
            return Fail(error, "маркер внутри управляющего слова (байт " +
                                   std::to_string(offset + s.size()) + ")");
        };
        while (i < s.size()) {
            const char c = s[i];
            if (c == '{') {
                ++depth_;
                ++i;
            } else if (c == '}') {
                if (--depth_ < floor)
                    return Fail(error, "лишняя \"}\" (байт " + std::to_string(offset + i) + ")");
                if (depth_ == 0 && documentEnd_ == std::string_view::npos)
                    documentEnd_ = offset + i;
                ++i;
            } else if (c == '\\') {
                if (i + 1 >= s.size()) return markerFollows ? cut() : Fail(error, "обрыв в конце");
                const char n = s[i + 1];
                if (IsLetter(n)) {
                    std::size_t j = i + 1;
                    while (j < s.size() && IsLetter(s[j])) ++j;
                    if (s.substr(i + 1, j - i - 1) == "bin")
                        return Fail(error, "двоичные данные \\bin не поддерживаются");
                    if (j < s.size() && s[j] == '-') ++j;
                    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                    if (j >= s.size() && markerFollows) return cut();
                    i = j;
                } else if (n == '\'') {
                    if (i + 4 > s.size()) return markerFollows ? cut() : Fail(error, "обрыв");
                    i += 4;
                } else {
                    i += 2;
                }
            } else {
                ++i;
            }
        }
        if (!s.empty()) frames_.back().nodes->push_back({Node::Kind::Text, std::string(s), {}, 0});
        return true;
    }

    std::string_view text_;
    std::size_t markerLimit_;
    std::size_t markers_ = 0;
    std::vector<Frame> frames_;
    long depth_ = 0;
    std::size_t documentEnd_ = std::string_view::npos;  // the brace that closes the document
};

}  // namespace

struct TemplateFiller::Template {
    std::vector<Node> head, scan, tail;
};

namespace {

// The most the nodes can write: their text, and an allowance for each value.
std::size_t BudgetOf(const std::vector<Node>& nodes) {
    std::size_t bytes = 0;
    for (const auto& n : nodes) {
        switch (n.kind) {
            case Node::Kind::Text:
                bytes += n.text.size();
                break;
            case Node::Kind::Value:
                bytes += TemplateFiller::kValueAllowance;
                break;
            case Node::Kind::Block:
                bytes += BudgetOf(n.body);
                break;
        }
    }
    return bytes;
}

}  // namespace

TemplateFiller::TemplateFiller() = default;
TemplateFiller::~TemplateFiller() = default;

bool TemplateFiller::LoadTemplate(const std::filesystem::path& file) {
    template_.reset();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error_ = "нет файла шаблона: " + file.string();
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxTemplateSize) {
        error_ = "файл шаблона слишком велик или не читается: " + file.string();
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
        error_ = "файл шаблона не читается: " + file.string();
        return false;
    }
    return SetTemplate(text);
}

bool TemplateFiller::SetTemplate(std::string_view rtf) {
    template_.reset();
    auto t = std::make_unique<Template>();
    Parser parser(rtf, markerLimit_);
    if (!parser.Run(t->head, t->scan, t->tail, error_)) return false;
    template_ = std::move(t);
    error_.clear();
    return true;
}

std::size_t TemplateFiller::CreateSwitch(std::string_view name, bool value) {
    const long at = Find(name);
    Variable v{LowerAscii(name), true, value, {}};
    if (at >= 0) {
        variables_[static_cast<std::size_t>(at)] = std::move(v);
        return static_cast<std::size_t>(at);
    }
    variables_.push_back(std::move(v));
    return variables_.size() - 1;
}

std::size_t TemplateFiller::CreateText(std::string_view name, std::string_view value) {
    const long at = Find(name);
    Variable v{LowerAscii(name), false, false, std::string(value)};
    if (at >= 0) {
        variables_[static_cast<std::size_t>(at)] = std::move(v);
        return static_cast<std::size_t>(at);
    }
    variables_.push_back(std::move(v));
    return variables_.size() - 1;
}

void TemplateFiller::ClearVariables() {
    variables_.clear();
}

long TemplateFiller::Find(std::string_view name) const {
    const std::string key = LowerAscii(name);
    for (std::size_t i = 0; i < variables_.size(); ++i)
        if (variables_[i].name == key) return static_cast<long>(i);
    return -1;
}

void TemplateFiller::SetSwitch(std::size_t index, bool value) {
    variables_.at(index).on = value;
}

void TemplateFiller::SetText(std::size_t index, std::string_view value) {
    variables_.at(index).text.assign(value);
}

namespace {

bool Resolve(std::vector<Node>& nodes, const std::function<long(const std::string&)>& find,
             const std::function<bool(std::size_t)>& isSwitch, std::string& error) {
    for (auto& n : nodes) {
        if (n.kind == Node::Kind::Text) continue;
        const long at = find(n.text);
        if (at < 0) {
            error = "переменная шаблона не создана: " + n.text;
            return false;
        }
        n.var = static_cast<std::size_t>(at);
        if (n.kind == Node::Kind::Block) {
            if (!isSwitch(n.var)) {
                error = "переменная " + n.text + " не является переключателем";
                return false;
            }
            if (!Resolve(n.body, find, isSwitch, error)) return false;
        }
    }
    return true;
}

}  // namespace

bool TemplateFiller::Produce(std::size_t records, const ScanHandler& onScanRecord,
                             std::string& out) {
    out.clear();
    if (!template_) {
        if (error_.empty()) error_ = "шаблон не загружен";
        return false;
    }
    error_.clear();
    auto find = [this](const std::string& name) { return Find(name); };
    auto isSwitch = [this](std::size_t i) { return variables_[i].isSwitch; };
    for (auto* part : {&template_->head, &template_->scan, &template_->tail})
        if (!Resolve(*part, find, isSwitch, error_)) return false;

    // Plain recursion over the nodes; blocks nest only as deep as the template does.
    std::function<void(const std::vector<Node>&)> render = [&](const std::vector<Node>& nodes) {
        for (const auto& n : nodes) {
            const Variable* v = n.kind == Node::Kind::Text ? nullptr : &variables_[n.var];
            switch (n.kind) {
                case Node::Kind::Text:
                    out += n.text;
                    break;
                case Node::Kind::Value:
                    if (v->isSwitch)
                        out += v->on ? "True" : "False";
                    else
                        AppendRtfText(out, v->text);
                    break;
                case Node::Kind::Block:
                    if (v->on) render(n.body);
                    break;
            }
        }
    };
    // Bounded by what the template could write for this many records, so that a template
    // repeating a huge region or thousands of values stops early instead of filling memory.
    const std::size_t perRecord = BudgetOf(template_->scan);
    const std::size_t fixed = BudgetOf(template_->head) + BudgetOf(template_->tail);
    const std::size_t budget =
        perRecord != 0 &&
                records > (kMaxDocumentSize - std::min(fixed, kMaxDocumentSize)) / perRecord
            ? kMaxDocumentSize
            : std::min(kMaxDocumentSize, fixed + records * perRecord);
    auto overBudget = [&] {
        if (out.size() <= budget) return false;
        error_ = std::string(kTemplateTooLarge) + ": документ больше " + std::to_string(budget) +
                 " байт";
        out.clear();
        out.shrink_to_fit();
        return true;
    };
    render(template_->head);
    if (overBudget()) return false;
    for (std::size_t r = 0; r < records; ++r) {
        if (onScanRecord && !onScanRecord(r)) {
            if (error_.empty()) error_ = "запись " + std::to_string(r + 1) + " не принята";
            out.clear();
            return false;
        }
        render(template_->scan);
        if (overBudget()) return false;
    }
    render(template_->tail);
    return !overBudget();
}

}  // namespace kvilon
