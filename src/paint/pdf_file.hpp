#pragma once
// A PDF file written as it is made: each page's operators compressed and passed on at once,
// the TrueType fonts the pages show embedded at the end as subsets (the glyphs used, with the
// letters they stand for, so that the text can be searched and copied). Coordinates are the
// PDF's own: points from the page's bottom left corner. Needs a QGuiApplication.

#include <QImage>
#include <QRawFont>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/safe_file.hpp"

namespace kvilon {

// A page's operators, with the text state it last set, so that a run of texts in one font
// and colour sets them once.
class PdfContent {
  public:
    std::string ops;

    // `value` with at most `decimals` digits after the point, and a blank.
    PdfContent& Num(double value, int decimals = 2);
    PdfContent& Op(std::string_view op);
    // The colour of fills and text, given only when it changes (r, g, b from 0 to 255).
    void Fill(int red, int green, int blue);
    // Inside a text object: the font, its size and the spacing after each glyph.
    void TextFont(int font, double size, double spacing);
    // The next text from (`x`, `y`) upright, to the hundredth of a point: moved from the one
    // before where there is one.
    void TextAt(double x, double y);
    // The next text from (`x`, `y`) in a space whose y runs down.
    void TextFlippedAt(double x, double y);
    // Into a text object (texts one after another share one), or out of it for lines and
    // fills.
    void Text();
    void Graphics();
    // What a "Q" undid: the colour and the text state are unknown again.
    void Forget();

  private:
    int fill_ = -1, font_ = -1;
    double size_ = -1, spacing_ = 0;
    bool inText_ = false, lineKnown_ = false;
    long long lineX_ = 0, lineY_ = 0;  // in hundredths of a point
};

class PdfFile {
  public:
    explicit PdfFile(PieceWriter out);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // The file's number of the font `raw` is made of; -1 for one that cannot be embedded
    // (not TrueType), whose glyphs are then drawn as outlines.
    int Font(const QRawFont& raw);
    // Marks glyphs as shown; `text` the letters they stand for, one for each when `paired`
    // (otherwise each letter is looked up in the font).
    void Use(int font, const quint32* glyphs, qsizetype count, const QString& text, bool paired);
    void Use(int font, const quint32* glyphs, const char32_t* letters, std::size_t count);
    // The advance of a glyph in units of the font's size.
    double Advance(int font, quint32 glyph) const;
    // The glyphs as a text operand: "<...>".
    static void AppendGlyphs(std::string& out, const quint32* glyphs, qsizetype count);

    // A picture's pixels as an image of the file, by the name its pages draw it with ("/I1").
    std::string Image(const QImage& image);
    void AddPage(double width, double height, const std::string& content);
    // More operators for a page added before (counted from 0), drawn after its own.
    void AddToPage(std::size_t index, const std::string& content);
    // The fonts, the page tree, the title and the index: false when a glyph table was damaged
    // or nothing could be compressed.
    bool Finish(const std::string& title, std::string* error = nullptr);

  private:
    struct Embedded;
    int NewObject();
    void BeginObject(int id);
    void Write(std::string_view bytes);
    void WriteStream(int id, std::string_view dictionary, std::string_view data);
    bool WriteFont(Embedded& font);
    // The glyphs a font's subset keeps: those shown, the blank one and the parts of composite
    // ones; none when the font's glyph table is damaged.
    static std::optional<std::vector<bool>> KeptGlyphs(const Embedded& font);
    // The subset's TrueType program, or none.
    static std::optional<std::string> FontProgram(const Embedded& font);
    static std::string ToUnicodeMap(const Embedded& font);

    PieceWriter out_;
    std::size_t offset_ = 0;
    std::vector<std::size_t> offsets_;  // of each object, by its number - 1
    struct Page {
        int id = 0;
        double width = 0, height = 0;
        std::vector<int> contents;
    };
    std::vector<Page> pages_;
    std::vector<std::unique_ptr<Embedded>> fonts_;
    std::vector<int> images_;
    int catalog_, tree_, resources_;
};

}  // namespace kvilon
