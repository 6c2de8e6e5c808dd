#include "reports/report_look.hpp"

#include <cctype>
#include <cstdlib>
#include <map>

#include "support/text.hpp"

namespace kvilon {

const BandLook* ReportLook::Band(std::string_view name) const {
    for (const auto& b : bands)
        if (EqualsNoCase(b.name, name)) return &b;
    return nullptr;
}

namespace {

// Symbols the template may write as control words.
const std::map<std::string, std::string, std::less<>>& SymbolWords() {
    static const std::map<std::string, std::string, std::less<>> words = {
        {"endash", "\u2013"},    {"emdash", "\u2014"}, {"bullet", "\u2022"},
        {"lquote", "\u2018"},    {"rquote", "\u2019"}, {"ldblquote", "\u201C"},
        {"rdblquote", "\u201D"}, {"tab", " "},         {"line", "\n"},
    };
    return words;
}

FontFamily FamilyOf(std::string_view kind, std::string_view name) {
    const std::string upper = UpperCase(name);
    if (kind == "fmodern" || upper.find("COURIER") != std::string::npos ||
        upper.find("MONO") != std::string::npos)
        return FontFamily::Mono;
    if (kind == "fswiss" || upper.find("ARIAL") != std::string::npos ||
        upper.find("HELVETICA") != std::string::npos || upper.find("SANS") != std::string::npos)
        return FontFamily::Sans;
    return FontFamily::Serif;
}

// A line drawn without a width of its own.
constexpr int kDefaultBorder = 15;

template <typename Field>
struct WordField {
    std::string_view word;
    Field field;
};
// The page in the document's words and the section's alike.
constexpr WordField<int PageLook::*> kPageWords[] = {
    {"paperw", &PageLook::width},    {"pgwsxn", &PageLook::width},
    {"paperh", &PageLook::height},   {"pghsxn", &PageLook::height},
    {"margl", &PageLook::left},      {"marglsxn", &PageLook::left},
    {"margr", &PageLook::right},     {"margrsxn", &PageLook::right},
    {"margt", &PageLook::top},       {"margtsxn", &PageLook::top},
    {"margb", &PageLook::bottom},    {"margbsxn", &PageLook::bottom},
    {"headery", &PageLook::headerY}, {"footery", &PageLook::footerY},
};
constexpr WordField<int TextLook::*> kTextNumbers[] = {
    {"fs", &TextLook::halfPoints},          {"sb", &TextLook::spaceBefore},
    {"sa", &TextLook::spaceAfter},          {"expndtw", &TextLook::letterSpacing},
    {"brsp", &TextLook::bottomBorderSpace},
};
constexpr WordField<TextAlign> kAlignments[] = {{"ql", TextAlign::Left},
                                                {"qj", TextAlign::Left},
                                                {"qc", TextAlign::Center},
                                                {"qr", TextAlign::Right}};

enum class Destination {
    Body,
    Skip,
    Info,
    FontTable,
    Font,
    Colours,
    Title,
    Header,
    Footer,
    FieldCode
};

struct GroupState {
    Destination dest = Destination::Body;
    TextLook look;
    int font = 0;
    int* border = nullptr;  // the width a following \brdrw sets
};

class LookReader {
  public:
    LookReader(std::string_view rtf, ReportLook& look) : rtf_(rtf), look_(look) {}

    bool Run(std::string& error) {
        if (rtf_.substr(0, 5) != "{\\rtf") return Fail(error, "это не документ RTF");
        while (pos_ < rtf_.size()) {
            const char c = rtf_[pos_];
            if (c == '{') {
                ++pos_;
                stack_.push_back(stack_.empty() ? GroupState{} : stack_.back());
                stack_.back().border = nullptr;
            } else if (c == '}') {
                ++pos_;
                if (stack_.empty()) return Fail(error, "лишняя \"}\"");
                CloseGroup();
            } else if (c == '\\') {
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else if (c == '<' && rtf_.substr(pos_, 2) == "<<") {
                const std::size_t end = rtf_.find(">>", pos_ + 2);
                if (end == std::string_view::npos) return Fail(error, "маркер без \">>\"");
                if (!Marker(Trim(rtf_.substr(pos_ + 2, end - pos_ - 2)), error)) return false;
                pos_ = end + 2;
                if (pos_ < rtf_.size() && rtf_[pos_] == '\r') ++pos_;
                if (pos_ < rtf_.size() && rtf_[pos_] == '\n') ++pos_;
            } else {
                ++pos_;
                if (!stack_.empty()) Char(static_cast<unsigned char>(c));
            }
            if (stack_.empty()) break;
        }
        if (!stack_.empty()) return Fail(error, "скобки групп не сбалансированы");
        if (band_) return Fail(error, "полоса <<if " + band_->name + ">> без <<endif>>");
        return true;
    }

  private:
    static bool Fail(std::string& error, std::string reason) {
        error = "шаблон поврежден: " + std::move(reason);
        return false;
    }

    GroupState& S() { return stack_.back(); }
    TextLook& Look() { return S().look; }

    void CloseGroup() {
        const GroupState closed = stack_.back();
        stack_.pop_back();
        const Destination outer = stack_.empty() ? Destination::Body : S().dest;
        if (closed.dest == Destination::Font && outer == Destination::FontTable) {
            fonts_[fontIndex_] = FamilyOf(fontKind_, Trim(fontName_));
        } else if (closed.dest == Destination::FieldCode && outer != Destination::FieldCode) {
            const std::string code = UpperCase(Trim(fieldCode_));
            const bool count = code.rfind("NUMPAGES", 0) == 0;
            pageField_ = count || code.rfind("PAGE", 0) == 0;
            if (pageField_)
                current_.text.push_back(
                    {{}, count ? TextPiece::kPageCount : TextPiece::kPageNumber});
            fieldCode_.clear();
        }
    }

    // Text goes where its group's destination says.
    void Text(std::string_view utf8) {
        switch (S().dest) {
            case Destination::Font:
                fontName_ += utf8;
                break;
            case Destination::Title:
                AppendLiteral(look_.title, utf8);
                break;
            case Destination::FieldCode:
                fieldCode_ += utf8;
                break;
            case Destination::Body:
            case Destination::Header:
            case Destination::Footer:
                if (Collecting()) AppendLiteral(current_.text, utf8);
                break;
            default:
                break;
        }
    }

    static void AppendLiteral(std::vector<TextPiece>& text, std::string_view utf8) {
        if (!text.empty() && text.back().cell == TextPiece::kLiteral)
            text.back().text += utf8;
        else
            text.push_back({std::string(utf8), TextPiece::kLiteral});
    }

    bool Collecting() const {
        const Destination d = stack_.back().dest;
        return d == Destination::Header || d == Destination::Footer ||
               (d == Destination::Body && band_);
    }

    void Char(unsigned char c) {
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        if (S().dest == Destination::Colours) {
            if (c == ';') {
                colours_.push_back(colourSet_ ? std::optional<Rgb>(colour_) : std::nullopt);
                colour_ = {};
                colourSet_ = false;
            }
            return;
        }
        if (S().dest == Destination::Font && c == ';') return;
        if (c < 0x80) {
            Text(std::string(1, static_cast<char>(c)));
        } else {
            Text(Cp1251ToUtf8(std::string(1, static_cast<char>(c))));
        }
    }

    void ControlWord() {
        ++pos_;  // the backslash
        if (pos_ >= rtf_.size()) return;
        const char n = rtf_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(n))) {
            ++pos_;
            switch (n) {
                case '\'': {
                    const std::string hex(rtf_.substr(pos_, 2));
                    pos_ += hex.size();
                    if (ucSkip_ > 0) {
                        --ucSkip_;
                        return;
                    }
                    const char byte = static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
                    Text(Cp1251ToUtf8(std::string(1, byte)));
                    break;
                }
                case '*':
                    starred_ = true;
                    break;
                case '~':
                    Text("\u00A0");
                    break;
                case '_':
                    Text("-");
                    break;
                case '\\':
                case '{':
                case '}':
                    Text(std::string(1, n));
                    break;
                default:
                    break;  // \- and the like
            }
            return;
        }
        const std::size_t start = pos_;
        while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_]))) ++pos_;
        const std::string_view word = rtf_.substr(start, pos_ - start);
        bool hasParam = false;
        long param = 0;
        const std::size_t numStart = pos_;
        if (pos_ < rtf_.size() && rtf_[pos_] == '-') ++pos_;
        while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_]))) ++pos_;
        if (pos_ > numStart && !(pos_ == numStart + 1 && rtf_[numStart] == '-')) {
            hasParam = true;
            param = std::strtol(std::string(rtf_.substr(numStart, pos_ - numStart)).c_str(),
                                nullptr, 10);
        } else {
            pos_ = numStart;
        }
        if (pos_ < rtf_.size() && rtf_[pos_] == ' ') ++pos_;
        Word(word, hasParam ? param : 0, hasParam);
    }

    void Word(std::string_view w, long p, bool hasParam) {
        const int v = static_cast<int>(p);
        if (starred_) {
            // An optional destination: skipped unless it is one read here.
            starred_ = false;
            S().dest = w == "fldinst" ? Destination::FieldCode : Destination::Skip;
            return;
        }
        if (S().dest == Destination::Skip) return;
        if (S().dest == Destination::Info) {
            if (w == "title") S().dest = Destination::Title;
            return;
        }
        if (S().dest == Destination::Colours) {
            if (w == "red") colour_.red = v;
            if (w == "green") colour_.green = v;
            if (w == "blue") colour_.blue = v;
            colourSet_ = true;
            return;
        }
        if (S().dest == Destination::FontTable || S().dest == Destination::Font) {
            if (w == "f") {
                S().dest = Destination::Font;
                fontIndex_ = v;
                fontName_.clear();
                fontKind_.clear();
            } else if (w.size() > 1 && w[0] == 'f' && !hasParam) {
                fontKind_ = w;
            }
            return;
        }
        if (const auto& symbols = SymbolWords(); symbols.count(w)) {
            Text(symbols.find(w)->second);
            return;
        }
        // Destinations.
        if (w == "fonttbl") {
            S().dest = Destination::FontTable;
        } else if (w == "colortbl") {
            S().dest = Destination::Colours;
        } else if (w == "info") {
            S().dest = Destination::Info;
        } else if (w == "title") {
            S().dest = Destination::Title;
        } else if (w == "header" || w == "footer") {
            S().dest = w == "header" ? Destination::Header : Destination::Footer;
            current_ = {};
        } else if (w == "fldinst") {
            S().dest = Destination::FieldCode;
        } else if (w == "fldrslt") {
            if (pageField_) S().dest = Destination::Skip;
        } else if (w == "stylesheet" || w == "pict" || w == "object" || w == "headerl" ||
                   w == "headerr" || w == "footerl" || w == "footerr") {
            S().dest = Destination::Skip;
        } else if (!SettingWord(w, v, hasParam) && band_) {
            RowWord(w, v);
        }
    }

    // The words that set a number of the page or of the text.
    bool SettingWord(std::string_view w, int v, bool hasParam) {
        for (const auto& [word, field] : kPageWords)
            if (w == word) {
                look_.page.*field = v;
                return true;
            }
        TextLook& look = Look();
        for (const auto& [word, field] : kTextNumbers)
            if (w == word) {
                look.*field = v;
                return true;
            }
        for (const auto& [word, align] : kAlignments)
            if (w == word) {
                look.align = align;
                return true;
            }
        if (w == "plain") {
            // The character formatting alone.
            const TextLook paragraph = look;
            look = {};
            look.family = FontOf(defaultFont_);
            look.align = paragraph.align;
            look.spaceBefore = paragraph.spaceBefore;
            look.spaceAfter = paragraph.spaceAfter;
            look.keepNext = paragraph.keepNext;
            look.pageBefore = paragraph.pageBefore;
            look.bottomBorder = paragraph.bottomBorder;
            look.bottomBorderSpace = paragraph.bottomBorderSpace;
        } else if (w == "pard") {
            // The paragraph formatting alone.
            TextLook characters;
            characters.family = look.family;
            characters.halfPoints = look.halfPoints;
            characters.bold = look.bold;
            characters.colour = look.colour;
            characters.letterSpacing = look.letterSpacing;
            look = characters;
            S().border = nullptr;
        } else if (w == "f") {
            look.family = FontOf(v);
        } else if (w == "b") {
            look.bold = !hasParam || v != 0;
        } else if (w == "cf") {
            look.colour = ColourOf(v);
        } else if (w == "keepn") {
            look.keepNext = true;
        } else if (w == "page") {
            look.pageBefore = true;
        } else if (w == "brdrb") {
            look.bottomBorder = kDefaultBorder;
            S().border = &look.bottomBorder;
        } else if (w == "brdrw" || w == "brdrnone") {
            if (S().border) *S().border = w == "brdrw" ? v : 0;
        } else if (w == "par") {
            EndParagraph();
        } else if (w == "deff") {
            defaultFont_ = v;
        } else if (w == "uc") {
            uc_ = v;
        } else if (w == "u") {
            std::string letter;
            AppendUtf8(letter, static_cast<char32_t>(v < 0 ? v + 0x10000 : v));
            Text(letter);
            ucSkip_ = uc_;
        } else {
            return false;
        }
        return true;
    }

    void RowWord(std::string_view w, int v) {
        BandLook& band = *band_;
        if (w == "trowd") {
            band.isRow = true;
            band.cells.clear();
            pending_ = {};
            cellIndex_ = 0;
        } else if (w == "trhdr")
            band.headerRow = true;
        else if (w == "trgaph")
            band.gap = v;
        else if (w == "trleft")
            band.left = v;
        else if (w == "clcbpat")
            pending_.shading = ColourOf(v);
        else if (w == "clvertalc")
            pending_.middle = true;
        else if (w == "clbrdrt" || w == "clbrdrl" || w == "clbrdrb" || w == "clbrdrr") {
            const BorderSide side = w == "clbrdrt"   ? kTop
                                    : w == "clbrdrl" ? kLeft
                                    : w == "clbrdrb" ? kBottom
                                                     : kRight;
            pending_.borders[side] = kDefaultBorder;
            S().border = &pending_.borders[side];
        } else if (w == "cellx") {
            pending_.right = v;
            band.cells.push_back(pending_);
            pending_ = {};
            S().border = nullptr;
        } else if (w == "cell") {
            current_.look = Look();
            if (cellIndex_ < band.cells.size()) band.cells[cellIndex_].content = current_;
            ++cellIndex_;
            current_ = {};
        }
    }

    void EndParagraph() {
        current_.look = Look();
        const Destination d = S().dest;
        if (d == Destination::Header)
            look_.header = current_;
        else if (d == Destination::Footer)
            look_.footer = current_;
        else if (band_ && !band_->isRow)
            band_->paragraphs.push_back(current_);
        current_ = {};
    }

    bool Marker(const std::string& inner, std::string& error) {
        if (inner == "scan") {
            inScan_ = true;
        } else if (inner == "endscan") {
            inScan_ = false;
        } else if (inner.rfind("if ", 0) == 0) {
            if (band_) {
                ++nested_;
            } else if (inScan_) {
                look_.bands.push_back({});
                band_ = &look_.bands.back();
                band_->name = LowerAscii(Trim(std::string_view(inner).substr(3)));
                current_ = {};
            }
        } else if (inner == "endif") {
            if (nested_ > 0) {
                --nested_;
            } else if (band_) {
                if (band_->isRow && band_->cells.empty())
                    return Fail(error, "в строке полосы " + band_->name + " нет ячеек");
                band_ = nullptr;
            }
        } else if (const std::string name = LowerAscii(inner); name == "scheme" || name == "date") {
            const TextPiece piece{{}, name == "scheme" ? TextPiece::kScheme : TextPiece::kDate};
            if (stack_.empty()) return true;
            if (S().dest == Destination::Title)
                look_.title.push_back(piece);
            else if (Collecting())
                current_.text.push_back(piece);
        } else if (Collecting()) {
            if (name.size() > 1 && name[0] == 'n') {
                const int cell = std::atoi(name.c_str() + 1);
                if (cell >= 1) current_.text.push_back({{}, cell - 1});
            }
        }
        return true;
    }

    static std::string LowerAscii(std::string_view s) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }

    FontFamily FontOf(int index) const {
        const auto it = fonts_.find(index);
        return it == fonts_.end() ? FontFamily::Serif : it->second;
    }

    std::optional<Rgb> ColourOf(int index) const {
        if (index <= 0 || static_cast<std::size_t>(index) >= colours_.size()) return std::nullopt;
        return colours_[static_cast<std::size_t>(index)];
    }

    std::string_view rtf_;
    ReportLook& look_;
    std::size_t pos_ = 0;
    std::vector<GroupState> stack_;
    std::map<int, FontFamily> fonts_;
    int fontIndex_ = 0, defaultFont_ = 0;
    std::string fontName_, fontKind_;
    std::vector<std::optional<Rgb>> colours_;
    Rgb colour_;
    bool colourSet_ = false;
    int uc_ = 1, ucSkip_ = 0;
    std::string fieldCode_;
    bool pageField_ = false;
    bool starred_ = false;
    bool inScan_ = false;
    BandLook* band_ = nullptr;
    int nested_ = 0;
    Paragraph current_;
    RowCell pending_;
    std::size_t cellIndex_ = 0;
};

}  // namespace

Result<ReportLook> ReadReportLook(std::string_view rtf) {
    ReportLook look;
    std::string reason;
    if (LookReader(rtf, look).Run(reason)) return look;
    return Failure{std::move(reason)};
}

}  // namespace kvilon
