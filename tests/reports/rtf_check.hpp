#pragma once
// Reads produced RTF documents for tests: whether the structure is whole and uses only
// the control words our template and escaping write, and the text a reader would show.

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/text.hpp"

namespace kvilon::testing {

inline const std::set<std::string>& RtfWordsWeWrite() {
    static const std::set<std::string> words = {
        "ansi",     "ansicpg",  "author",  "b",         "blue",     "brdrb",    "brdrs",
        "brdrw",    "brsp",     "cell",    "cellx",     "cf",       "clbrdrb",  "clbrdrl",
        "clbrdrr",  "clbrdrt",  "clcbpat", "clvertalc", "colortbl", "deff",     "deflang",
        "endash",   "expndtw",  "f",       "fcharset",  "field",    "fldinst",  "fldrslt",
        "fmodern",  "fonttbl",  "footer",  "footery",   "fprq",     "froman",   "fs",
        "fswiss",   "green",    "header",  "headery",   "info",     "intbl",    "keepn",
        "margb",    "margbsxn", "margl",   "marglsxn",  "margr",    "margrsxn", "margt",
        "margtsxn", "paperh",   "paperw",  "par",       "pard",     "pghsxn",   "pgwsxn",
        "page",     "pich",     "pichgoal", "pict",     "picw",     "picwgoal", "pngblip",
        "plain",    "qc",       "ql",      "qr",        "red",      "row",      "rtf",
        "sa",       "sb",       "sectd",   "title",     "trgaph",   "trhdr",    "trleft",
        "trowd",    "u",        "uc",      "widowctrl"};
    return words;
}

// "" when the document is whole; otherwise what is wrong and where.
inline std::string RtfStructureProblem(std::string_view rtf) {
    if (rtf.substr(0, 6) != "{\\rtf1") return "does not start with {\\rtf1";
    long depth = 0;
    std::size_t i = 0;
    auto at = [&](std::size_t p) { return " at byte " + std::to_string(p); };
    while (i < rtf.size()) {
        const auto c = static_cast<unsigned char>(rtf[i]);
        if (depth == 0 && i > 0) {
            if (c != '\r' && c != '\n') return "text after the document" + at(i);
            ++i;
            continue;
        }
        if (c >= 0x80 || (c < 0x20 && c != '\r' && c != '\n')) return "raw byte" + at(i);
        if (c == '{') {
            ++depth;
            ++i;
        } else if (c == '}') {
            if (--depth < 0) return "unbalanced }" + at(i);
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= rtf.size()) return "backslash at the end";
            const char n = rtf[i + 1];
            if (std::isalpha(static_cast<unsigned char>(n))) {
                std::size_t j = i + 1;
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
                const std::string word(rtf.substr(i + 1, j - i - 1));
                if (!RtfWordsWeWrite().count(word)) return "control word \\" + word + at(i);
                if (j < rtf.size() && rtf[j] == '-') ++j;
                const std::size_t digits = j;
                while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j]))) ++j;
                if (word == "u" && (j == digits || j >= rtf.size() || rtf[j] != '?'))
                    return "\\u without its number and ?" + at(i);
                i = j;
            } else if (n == '\'') {
                if (i + 3 >= rtf.size() || !std::isxdigit(static_cast<unsigned char>(rtf[i + 2])) ||
                    !std::isxdigit(static_cast<unsigned char>(rtf[i + 3])))
                    return "bad \\' escape" + at(i);
                i += 4;
            } else if (n == '\\' || n == '{' || n == '}' || n == '*') {
                i += 2;
            } else {
                return std::string("control symbol \\") + n + at(i);
            }
        } else {
            ++i;
        }
    }
    if (depth != 0) return "groups left open: " + std::to_string(depth);
    return "";
}

// The text of the body as a reader shows it: paragraphs end with "\n", table cells with
// "|" and rows with "\n". Font table, colours, information, header, footer and fields
// are left out.
inline std::string RtfPlainText(std::string_view rtf) {
    static const std::set<std::string> hidden = {"fonttbl", "colortbl", "info",
                                                 "header",  "footer",   "field"};
    std::string out;
    std::vector<bool> skip{false};
    bool groupStart = false;
    std::size_t i = 0;
    auto emit = [&](const std::string& s) {
        if (!skip.back()) out += s;
    };
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            skip.push_back(skip.back());
            groupStart = true;
            ++i;
            continue;
        }
        const bool first = groupStart;
        groupStart = false;
        if (c == '}') {
            if (skip.size() > 1) skip.pop_back();
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            emit(std::string(1, c));
            ++i;
        } else if (i + 1 < rtf.size() && rtf[i + 1] == '\'') {
            const int b = std::stoi(std::string(rtf.substr(i + 2, 2)), nullptr, 16);
            emit(Cp1251ToUtf8(std::string(1, static_cast<char>(b))));
            i += 4;
        } else if (i + 1 < rtf.size() && !std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
            if (rtf[i + 1] == '*') skip.back() = true;
            if (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')
                emit(std::string(1, rtf[i + 1]));
            i += 2;
        } else {
            std::size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
            const std::string word(rtf.substr(i + 1, j - i - 1));
            const std::size_t numberAt = j;
            if (j < rtf.size() && rtf[j] == '-') ++j;
            while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j]))) ++j;
            const std::string number(rtf.substr(numberAt, j - numberAt));
            if (j < rtf.size() && rtf[j] == ' ') ++j;
            if (first && hidden.count(word)) skip.back() = true;
            if (word == "par" || word == "row") emit("\n");
            if (word == "cell") emit("|");
            if (word == "endash") emit("–");
            if (word == "u") {
                long n = std::stol(number);
                if (n < 0) n += 65536;
                std::string u;
                if (n < 0x80) {
                    u += static_cast<char>(n);
                } else if (n < 0x800) {
                    u += static_cast<char>(0xC0 | (n >> 6));
                    u += static_cast<char>(0x80 | (n & 0x3F));
                } else {
                    u += static_cast<char>(0xE0 | (n >> 12));
                    u += static_cast<char>(0x80 | ((n >> 6) & 0x3F));
                    u += static_cast<char>(0x80 | (n & 0x3F));
                }
                emit(u);
                if (j < rtf.size() && rtf[j] == '?') ++j;
            }
            i = j;
        }
    }
    return out;
}

}  // namespace kvilon::testing
