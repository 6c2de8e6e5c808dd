/*
 * Writes a PDF piece by piece through a writer callback, and records the byte offset of every
 * object for the cross-reference table at the end. PdfContent builds the operator text of a page:
 * it leaves out fill, font and spacing operators that repeat the current state, and it places text
 * by moves relative to the last line. PdfFile hands out object numbers first and writes image and
 * page streams, deflated, as they come. For each TrueType font it records which glyphs were used
 * and which letters they stand for. Finish must come after all pages and uses: it writes each font
 * as a subset with widths and a ToUnicode map, then resources, pages, catalog, info and xref.
 */
#include "paint/pdf_file.hpp"

#include <QByteArray>
#include <QPainter>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>

namespace kvilon {

namespace {

// Deflate at a low level: a report's operators repeat so much that the default level makes
// the file only a sixth smaller and takes twice as long.
constexpr int kCompression = 3;

// Reads a big-endian 16-bit value. Any read that would pass the end of the array gives 0, so a
// short table yields zeros and is never read past.
std::uint32_t Be16(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return static_cast<std::uint32_t>(p[0] << 8 | p[1]);
}

// Two 16-bit halves, each of which is 0 on its own when it lies outside the array.
std::uint32_t Be32(const QByteArray& b, qsizetype at) {
    return Be16(b, at) << 16 | Be16(b, at + 2);
}

// The same two bytes taken as a signed value, e.g. 0xFFFF gives -1.
std::int16_t Signed16(const QByteArray& b, qsizetype at) {
    return static_cast<std::int16_t>(Be16(b, at));
}

// Only the low 16 bits are written, high byte first.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 8 & 0xff);
    out += static_cast<char>(v & 0xff);
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xffff);
}

// The TrueType table sum: big-endian 32-bit words added modulo 2^32, with the last word padded
// with zero bytes.
std::uint32_t CheckSum(std::string_view table) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word =
                word << 8 | (i + k < table.size() ? static_cast<unsigned char>(table[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// Four uppercase hex digits of the low 16 bits, e.g. 0x41 gives "0041".
void AppendHex4(std::string& out, std::uint32_t v) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[v >> shift & 0xf];
}

// A PDF name of letters, digits and the few marks a PostScript name has.
std::string NameOf(const QString& name) {
    std::string out;
    for (const QChar c : name)
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-' || c == u'_'))
            out += static_cast<char>(c.unicode());
    // Every other character is dropped; a name left empty becomes "Font".
    return out.empty() ? std::string("Font") : out;
}

// The PostScript name in the font's naming table, in Unicode or in the Macintosh's letters.
QString PostScriptName(const QByteArray& names) {
    // The count sits at offset 2 and the string storage offset at 4. The 12-byte records start at
    // 6, with platform at +0, name id at +6, length at +8 and offset at +10; id 6 is the
    // PostScript name.
    const std::uint32_t count = Be16(names, 2), strings = Be16(names, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype at = 6 + static_cast<qsizetype>(i) * 12;
        const std::uint32_t platform = Be16(names, at), id = Be16(names, at + 6);
        const std::uint32_t length = Be16(names, at + 8), start = strings + Be16(names, at + 10);
        // Records whose string would run past the table are skipped.
        if (id != 6 || start + length > static_cast<std::uint32_t>(names.size())) continue;
        QString name;
        if (platform == 3 || platform == 0) {
            // Platforms 0 and 3 hold UTF-16BE; an odd last byte is ignored.
            for (std::uint32_t k = 0; k + 1 < length; k += 2)
                name += QChar(static_cast<char16_t>(Be16(names, start + k)));
        } else if (platform == 1) {
            name = QString::fromLatin1(names.constData() + start, length);
        }
        // The first record that yields a name wins; with none, an empty string is returned.
        if (!name.isEmpty()) return name;
    }
    return {};
}

QByteArray Compressed(std::string_view data) {
    return qCompress(reinterpret_cast<const uchar*>(data.data()),
                     static_cast<qsizetype>(data.size()), kCompression);
}

}  // namespace

// ---- the operators of a page

PdfContent& PdfContent::Num(double value, int decimals) {
    // Writes the value with at most `decimals` digits after the point, trailing zeros dropped,
    // then a space. Example: 1.5 with 3 gives scaled 1500, whole part 1 and rest 500, which
    // becomes 5 with one digit, so "1.5 ".
    static constexpr long long kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    decimals = std::clamp(decimals, 0, 6);
    const long long scale = kScales[decimals];
    const double scaled = value * static_cast<double>(scale);
    // Non-finite or huge values become "0 " so that llround cannot overflow.
    if (!std::isfinite(scaled) || std::abs(scaled) > 1e17) {
        ops += "0 ";
        return *this;
    }
    long long v = std::llround(scaled);
    // The sign is written separately so the division and remainder below work on a positive
    // number. A value that rounds to 0, such as -0.0004 at 3 decimals, is written as "0" without a
    // sign.
    if (v < 0) {
        ops += '-';
        v = -v;
    }
    char buf[24];
    ops.append(buf, std::to_chars(buf, buf + sizeof buf, v / scale).ptr);
    long long rest = v % scale;
    if (rest != 0) {
        // The digits after the point, without the zeros that end them.
        int digits = decimals;
        while (rest % 10 == 0) {
            rest /= 10;
            --digits;
        }
        ops += '.';
        ops.append(static_cast<std::size_t>(digits), '0');
        // The digits go back to front into the zeros just appended. Example: 0.05 at 3 decimals
        // gives rest 50, which becomes 5 with two digits, so "0." then "00" becomes "0.05".
        for (std::size_t k = ops.size(); rest > 0; rest /= 10)
            ops[--k] = static_cast<char>('0' + rest % 10);
    }
    ops += ' ';
    return *this;
}

PdfContent& PdfContent::Op(std::string_view op) {
    ops += op;
    ops += '\n';
    return *this;
}

// The rg operator is written only when the colour differs from the last one written; the
// components are expected in 0..255.
void PdfContent::Fill(int red, int green, int blue) {
    const int rgb = red << 16 | green << 8 | blue;
    if (rgb == fill_) return;
    fill_ = rgb;
    Num(red / 255.0, 3).Num(green / 255.0, 3).Num(blue / 255.0, 3).Op("rg");
}

void PdfContent::TextFont(int font, double size, double spacing) {
    // Tf is written only when the font or the size changes.
    if (font != font_ || size != size_) {
        font_ = font;
        size_ = size;
        ops += "/F" + std::to_string(font) + ' ';
        Num(size, 3).Op("Tf");
    }
    // After Forget the spacing is NaN, which equals nothing, so the next call always writes Tc.
    if (spacing != spacing_) {
        spacing_ = spacing;
        Num(spacing, 3).Op("Tc");
    }
}

void PdfContent::TextAt(double x, double y) {
    // Positions are kept in whole hundredths. Td moves from the previous line's start by the
    // difference of those integers, so the written moves add up to the exact rounded position.
    // Example: 10.004 gives 1000 and 20.006 gives 2001, so the move is 10.01.
    const long long nx = std::llround(x * 100), ny = std::llround(y * 100);
    if (lineKnown_) {
        // From the last line's start, in the same hundredths: no rounding adds up.
        Num(static_cast<double>(nx - lineX_) / 100).Num(static_cast<double>(ny - lineY_) / 100);
        Op("Td");
    } else {
        // With no known line start, an absolute text matrix is set instead.
        ops += "1 0 0 1 ";
        Num(static_cast<double>(nx) / 100).Num(static_cast<double>(ny) / 100).Op("Tm");
    }
    lineX_ = nx;
    lineY_ = ny;
    lineKnown_ = true;
}

void PdfContent::TextFlippedAt(double x, double y) {
    // The text matrix with y scaled by -1. Its line start is not kept in hundredths, so the next
    // TextAt writes a full matrix again.
    ops += "1 0 0 -1 ";
    Num(x).Num(y).Op("Tm");
    lineKnown_ = false;
}

// Repeated calls inside a text object do nothing; BT resets the text position, hence the zero line
// start.
void PdfContent::Text() {
    if (inText_) return;
    inText_ = true;
    // A text object begins at the origin.
    lineKnown_ = true;
    lineX_ = lineY_ = 0;
    Op("BT");
}

void PdfContent::Graphics() {
    if (!inText_) return;
    inText_ = false;
    Op("ET");
}

// Clears the remembered fill, font and spacing, so the next Fill and TextFont write their
// operators whatever the values. The known line start is left as it is.
void PdfContent::Forget() {
    fill_ = -1;
    font_ = -1;
    size_ = -1;
    spacing_ = std::nan("");
}

// ---- fonts

struct PdfFile::Embedded {
    // Stays invalid when the font cannot be embedded; Font returns -1 for it and Finish skips it.
    QRawFont raw;
    QString key;
    int id = 0;  // of the Type0 font
    QByteArray head, loca, glyf, hmtx;
    // glyphs is the count from maxp, or 0 when loca is too short; metrics is the number of
    // four-byte hmtx entries.
    std::uint32_t unitsPerEm = 1000, glyphs = 0, metrics = 0;
    bool longOffsets = false;
    // Both vectors are indexed by glyph number and sized to glyphs.
    std::vector<bool> used;
    std::vector<char32_t> letters;  // of each glyph, 0 where unknown

    // Four-byte hmtx entries begin with the advance. Glyphs past the last such entry share its
    // advance, hence the clamp to metrics - 1; the result is 0 when there are no entries.
    std::uint32_t AdvanceUnits(quint32 glyph) const {
        if (metrics == 0) return 0;
        return Be16(hmtx, 4 * static_cast<qsizetype>(std::min<std::uint32_t>(glyph, metrics - 1)));
    }
    std::uint32_t Offset(std::uint32_t glyph) const {
        // The long format holds byte offsets; the short one holds halves, which are doubled.
        return longOffsets ? Be32(loca, 4 * static_cast<qsizetype>(glyph))
                           : 2 * Be16(loca, 2 * static_cast<qsizetype>(glyph));
    }
};

PdfFile::PdfFile(PieceWriter out) : out_(std::move(out)) {
    // The second line is a comment of bytes above 127. Objects 1, 2 and 3 are set aside for the
    // catalog, the page tree and the shared resources, so any later object can refer to them.
    Write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    catalog_ = NewObject();
    tree_ = NewObject();
    resources_ = NewObject();
}

PdfFile::~PdfFile() = default;

// Numbers start at 1. Each offset stays 0 until BeginObject records where the object starts.
int PdfFile::NewObject() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
}

void PdfFile::BeginObject(int id) {
    // Each reserved object must be begun exactly once; its xref offset is the byte count written
    // so far.
    offsets_[static_cast<std::size_t>(id - 1)] = offset_;
    Write(std::to_string(id) + " 0 obj\n");
}

void PdfFile::Write(std::string_view bytes) {
    // All output goes through here, so offset_ always equals the number of bytes handed to the
    // writer.
    out_(bytes);
    offset_ += bytes.size();
}

// Empty data is written as a stream of length 0 with no filter.
void PdfFile::WriteStream(int id, std::string_view dictionary, std::string_view data) {
    BeginObject(id);
    QByteArray packed;
    std::string_view body = data;
    std::string head = "<<";
    head += dictionary;
    if (!data.empty()) {
        // qCompress puts the length before the zlib stream.
        packed = Compressed(data);
        body = std::string_view(packed.constData(), static_cast<std::size_t>(packed.size()))
                   .substr(std::min<std::size_t>(4, static_cast<std::size_t>(packed.size())));
        head += " /Filter /FlateDecode";
    }
    head += " /Length " + std::to_string(body.size()) + " >>\nstream\n";
    Write(head);
    Write(body);
    Write("\nendstream\nendobj\n");
}

int PdfFile::Font(const QRawFont& raw) {
    // Fonts are told apart by family, style name, weight and style. A repeat call returns the
    // earlier index, or -1 again for a font that could not be used, because failed fonts are kept
    // in the list too.
    const QString key = raw.familyName() + u'|' + raw.styleName() + u'|' +
                        QString::number(raw.weight()) + u'|' +
                        QString::number(static_cast<int>(raw.style()));
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i]->key == key) return fonts_[i]->raw.isValid() ? static_cast<int>(i) : -1;
    auto font = std::make_unique<Embedded>();
    font->key = key;
    font->head = raw.fontTable("head");
    font->loca = raw.fontTable("loca");
    font->glyf = raw.fontTable("glyf");
    font->hmtx = raw.fontTable("hmtx");
    const QByteArray maxp = raw.fontTable("maxp"), hhea = raw.fontTable("hhea");
    // The minimum sizes cover the fields read below: head up to offset 52, maxp's glyph count at
    // 4, and hhea's metric count at 34.
    const bool trueType = raw.isValid() && font->head.size() >= 54 && !font->loca.isEmpty() &&
                          !font->glyf.isEmpty() && maxp.size() >= 6 && hhea.size() >= 36;
    if (trueType) {
        font->raw = raw;
        // unitsPerEm is at head offset 18, held to at least 16; offset 50 is 1 for long loca
        // offsets.
        font->unitsPerEm = std::max<std::uint32_t>(16, Be16(font->head, 18));
        font->longOffsets = Be16(font->head, 50) == 1;
        font->glyphs = Be16(maxp, 4);
        font->metrics = std::min<std::uint32_t>(Be16(hhea, 34),
                                                static_cast<std::uint32_t>(font->hmtx.size() / 4));
        const qsizetype locaNeeded = (font->longOffsets ? 4 : 2) * (font->glyphs + 1);
        // loca needs glyphs + 1 entries; when it has fewer, glyphs becomes 0 and every glyph of
        // this font is ignored from then on.
        if (font->loca.size() < locaNeeded) font->glyphs = 0;
        font->used.assign(font->glyphs, false);
        font->letters.assign(font->glyphs, 0);
        // The Type0 object's number is taken now, but the object itself is written in Finish.
        font->id = NewObject();
    }
    fonts_.push_back(std::move(font));
    // The returned index is the number behind the /F name that Finish puts in the resources.
    return trueType ? static_cast<int>(fonts_.size() - 1) : -1;
}

void PdfFile::Use(int font, const quint32* glyphs, qsizetype count, const QString& text,
                  bool paired) {
    Embedded& f = *fonts_[static_cast<std::size_t>(font)];
    // Glyphs are paired with letters only when there is exactly one glyph per UTF-16 unit of the
    // text. Only a glyph's first use records its letter.
    paired = paired && count == text.size();
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 g = glyphs[i];
        if (g >= f.glyphs || f.used[g]) continue;
        f.used[g] = true;
        if (paired) f.letters[g] = text[i].unicode();
    }
    if (paired) return;
    // Glyphs not one to a letter (a layout's run of some of them): each letter's own glyph,
    // where the font has one.
    for (const char32_t letter : text.toUcs4()) {
        // Each letter is looked up alone. Its glyph takes the letter only if it is one glyph, was
        // used, and has no letter yet.
        const QList<quint32> own = f.raw.glyphIndexesForString(QString::fromUcs4(&letter, 1));
        if (own.size() == 1 && own[0] < f.glyphs && f.used[own[0]] && f.letters[own[0]] == 0)
            f.letters[own[0]] = letter;
    }
}

// Marks glyphs as used, with the letters given for them; as above, only a glyph's first use
// counts.
void PdfFile::Use(int font, const quint32* glyphs, const char32_t* letters, std::size_t count) {
    Embedded& f = *fonts_[static_cast<std::size_t>(font)];
    for (std::size_t i = 0; i < count; ++i) {
        const quint32 g = glyphs[i];
        if (g >= f.glyphs || f.used[g]) continue;
        f.used[g] = true;
        f.letters[g] = letters[i];
    }
}

// The advance in ems, e.g. 1229 units at 2048 per em gives 0.6.
double PdfFile::Advance(int font, quint32 glyph) const {
    const Embedded& f = *fonts_[static_cast<std::size_t>(font)];
    return static_cast<double>(f.AdvanceUnits(glyph)) / f.unitsPerEm;
}

// A hex string of four digits per glyph, the two-byte codes of Identity-H; the space is sized
// exactly to count * 4 + 2.
void PdfFile::AppendGlyphs(std::string& out, const quint32* glyphs, qsizetype count) {
    static const char kDigits[] = "0123456789ABCDEF";
    const std::size_t at = out.size();
    out.resize(at + 4 * static_cast<std::size_t>(count) + 2);
    char* p = out.data() + at;
    *p++ = '<';
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 g = glyphs[i];
        p[0] = kDigits[g >> 12 & 0xf];
        p[1] = kDigits[g >> 8 & 0xf];
        p[2] = kDigits[g >> 4 & 0xf];
        p[3] = kDigits[g & 0xf];
        p += 4;
    }
    *p = '>';
}

std::string PdfFile::Image(const QImage& image) {
    // On white where it is transparent, as on paper.
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        QPainter p(&rgb);
        p.drawImage(0, 0, image);
    }
    std::string pixels;
    pixels.reserve(static_cast<std::size_t>(rgb.width()) * 3 *
                   static_cast<std::size_t>(rgb.height()));
    // Each row is copied at width * 3 bytes, leaving out any padding at the end of a scan line.
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)),
                      static_cast<std::size_t>(rgb.width()) * 3);
    const int id = NewObject();
    WriteStream(id,
                " /Type /XObject /Subtype /Image /Width " + std::to_string(rgb.width()) +
                    " /Height " + std::to_string(rgb.height()) +
                    " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                pixels);
    images_.push_back(id);
    // The name is /I followed by the image's position from 1, the same name Finish puts in the
    // XObject resources.
    return "/I" + std::to_string(images_.size());
}

void PdfFile::AddPage(double width, double height, const std::string& content) {
    // The content stream is written now; the page object is written in Finish with the page's size
    // and streams.
    const int page = NewObject(), ops = NewObject();
    WriteStream(ops, "", content);
    pages_.push_back({page, width, height, {ops}});
}

void PdfFile::AddToPage(std::size_t index, const std::string& content) {
    // An index with no page, or empty content, is ignored. Otherwise the stream is drawn after the
    // page's earlier streams.
    if (index >= pages_.size() || content.empty()) return;
    const int ops = NewObject();
    WriteStream(ops, "", content);
    pages_[index].contents.push_back(ops);
}

namespace {

// The glyphs a composite glyph is made of.
void Components(const QByteArray& glyf, std::uint32_t start, std::uint32_t end,
                std::vector<std::uint32_t>& out) {
    // A glyph is composite when its first signed value, the contour count, is negative; its
    // components follow a 10-byte header.
    if (end <= start + 10 || Signed16(glyf, start) >= 0) return;
    constexpr std::uint32_t kWords = 0x1, kScale = 0x8, kMore = 0x20, kXyScale = 0x40,
                            kTwoByTwo = 0x80;
    std::uint32_t at = start + 10;
    for (int guard = 0; guard < 64 && at + 4 <= end; ++guard) {
        const std::uint32_t flags = Be16(glyf, at);
        out.push_back(Be16(glyf, at + 2));
        // Four bytes of flags and glyph index, then arguments of 2 or 4 bytes, then a transform of
        // 2, 4 or 8 bytes. At most 64 components are read.
        at += 4 + ((flags & kWords) ? 4 : 2);
        if (flags & kScale)
            at += 2;
        else if (flags & kXyScale)
            at += 4;
        else if (flags & kTwoByTwo)
            at += 8;
        if (!(flags & kMore)) break;
    }
}

// Where glyph g lies in the font's glyph table; false when the index points outside it.
template <class Font>
bool GlyphBounds(const Font& f, std::uint32_t g, std::uint32_t& start, std::uint32_t& end) {
    start = f.Offset(g);
    end = f.Offset(g + 1);
    // Fails when the offsets run backward or past the end of glyf.
    return start <= end && end <= static_cast<std::uint32_t>(f.glyf.size());
}

// A TrueType file of the tables, with its directory and the whole file's check sum.
std::string TrueTypeFile(const std::map<std::string, std::string>& tables) {
    const auto count = static_cast<std::uint32_t>(tables.size());
    // The directory's search fields. Example: 7 tables give power 4 and log 2, so the fields are
    // 64, 2 and 112 - 64 = 48.
    std::uint32_t power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    std::string file;
    Put32(file, 0x00010000);
    Put16(file, count);
    Put16(file, power * 16);
    Put16(file, log);
    Put16(file, count * 16 - power * 16);
    const std::uint32_t start = 12 + 16 * count;
    std::string body;
    std::uint32_t headAt = 0;
    // std::map gives the tags in ascending order, the order the table directory must have.
    for (const auto& [tag, data] : tables) {
        if (tag == "head") headAt = start + static_cast<std::uint32_t>(body.size());
        file += tag;
        Put32(file, CheckSum(data));
        Put32(file, start + static_cast<std::uint32_t>(body.size()));
        Put32(file, static_cast<std::uint32_t>(data.size()));
        body += data;
        while (body.size() % 4) body += '\0';
    }
    file += body;
    // The whole file's sum, kept in its header as the format asks.
    const std::uint32_t adjustment = 0xB1B0AFBA - CheckSum(file);
    for (std::uint32_t k = 0; k < 4; ++k)
        file[headAt + 8 + k] = static_cast<char>(adjustment >> (24 - 8 * k) & 0xff);
    return file;
}

}  // namespace

std::optional<std::vector<bool>> PdfFile::KeptGlyphs(const Embedded& f) {
    auto bounds = [&](std::uint32_t g, std::uint32_t& start, std::uint32_t& end) {
        return GlyphBounds(f, g, start, end);
    };
    // Glyph 0 is always kept. The components of every kept glyph are followed with a stack until
    // none are new.
    std::vector<bool> keep = f.used;
    if (!keep.empty()) keep[0] = true;
    std::vector<std::uint32_t> pending;
    for (std::uint32_t g = 0; g < f.glyphs; ++g)
        if (keep[g]) pending.push_back(g);
    while (!pending.empty()) {
        const std::uint32_t g = pending.back();
        pending.pop_back();
        std::uint32_t start = 0, end = 0;
        // A kept glyph outside the table gives no result, which makes Finish report the font as
        // damaged.
        if (!bounds(g, start, end)) return std::nullopt;
        std::vector<std::uint32_t> parts;
        Components(f.glyf, start, end, parts);
        for (const std::uint32_t part : parts)
            if (part < f.glyphs && !keep[part]) {
                keep[part] = true;
                pending.push_back(part);
            }
    }
    return keep;
}

std::optional<std::string> PdfFile::FontProgram(const Embedded& f) {
    auto bounds = [&](std::uint32_t g, std::uint32_t& start, std::uint32_t& end) {
        return GlyphBounds(f, g, start, end);
    };
    const auto kept = KeptGlyphs(f);
    if (!kept) return std::nullopt;
    const std::vector<bool>& keep = *kept;
    // The same numbers of glyphs, the others empty: the text needs no renumbering.
    std::string glyf;
    std::vector<std::uint32_t> offsets;
    offsets.reserve(f.glyphs + 1);
    for (std::uint32_t g = 0; g < f.glyphs; ++g) {
        // A left-out glyph gets the same offset as the next one, so it becomes empty.
        offsets.push_back(static_cast<std::uint32_t>(glyf.size()));
        std::uint32_t start = 0, end = 0;
        if (!keep[g] || !bounds(g, start, end)) continue;
        glyf.append(f.glyf.constData() + start, end - start);
        while (glyf.size() % 4) glyf += '\0';
    }
    offsets.push_back(static_cast<std::uint32_t>(glyf.size()));
    // Offsets in halves where they fit in two bytes: the smaller index.
    const bool shortOffsets = glyf.size() < 0x20000;
    std::string loca;
    for (const std::uint32_t at : offsets)
        if (shortOffsets)
            Put16(loca, at / 2);
        else
            Put32(loca, at);
    std::string head(f.head.constData(), static_cast<std::size_t>(f.head.size()));
    // Offset 50 is set to the loca format chosen here.
    head[50] = 0;
    head[51] = shortOffsets ? 0 : 1;
    // The sum adjustment is cleared before TrueTypeFile adds up the file.
    for (int i = 8; i < 12; ++i) head[static_cast<std::size_t>(i)] = 0;
    // The metrics of glyphs left out are no use to anyone: zeros, which take no room packed.
    std::string hmtx(f.hmtx.constData(), static_cast<std::size_t>(f.hmtx.size()));
    for (std::uint32_t g = 0; g < f.glyphs; ++g) {
        if (keep[g]) continue;
        const std::size_t at =
            g < f.metrics ? 4 * std::size_t{g} : 4 * std::size_t{f.metrics} + 2 * (g - f.metrics);
        const std::size_t size = g < f.metrics ? 4 : 2;
        if (at + size <= hmtx.size()) hmtx.replace(at, size, size, '\0');
    }
    std::map<std::string, std::string> tables{
        {"head", head}, {"loca", loca}, {"glyf", glyf}, {"hmtx", hmtx}};
    // These tables are copied whole when the font has them; a missing one is simply left out.
    for (const char* tag : {"hhea", "maxp", "cvt ", "fpgm", "prep"}) {
        const QByteArray t = f.raw.fontTable(tag);
        if (!t.isEmpty())
            tables[tag] = std::string(t.constData(), static_cast<std::size_t>(t.size()));
    }
    return TrueTypeFile(tables);
}

std::string PdfFile::ToUnicodeMap(const Embedded& f) {
    // Which letters the glyphs stand for, a hundred to a block as the format allows.
    std::vector<std::uint32_t> known;
    // Only used glyphs with a known letter are listed; the others get no entry.
    for (std::uint32_t g = 0; g < f.glyphs; ++g)
        if (f.used[g] && f.letters[g] != 0) known.push_back(g);
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (std::size_t i = 0; i < known.size(); i += 100) {
        const std::size_t end = std::min(known.size(), i + 100);
        cmap += std::to_string(end - i) + " beginbfchar\n";
        for (std::size_t k = i; k < end; ++k) {
            cmap += '<';
            AppendHex4(cmap, known[k]);
            cmap += "> <";
            const char32_t letter = f.letters[known[k]];
            // Letters above 0xFFFF become a surrogate pair, e.g. U+1F600 gives D83D then DE00.
            if (letter > 0xffff) {
                AppendHex4(cmap, 0xd800 + ((letter - 0x10000) >> 10));
                AppendHex4(cmap, 0xdc00 + ((letter - 0x10000) & 0x3ff));
            } else {
                AppendHex4(cmap, letter);
            }
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

bool PdfFile::WriteFont(Embedded& f) {
    const auto program = FontProgram(f);
    if (!program) return false;
    const std::string& file = *program;
    // The Type0 number was reserved in Font; the descendant font, descriptor, program and map get
    // new numbers here.
    const int type0 = f.id, cid = NewObject(), descriptor = NewObject(), programId = NewObject(),
              unicode = NewObject();
    // The PostScript name from the naming table if there is one, otherwise family and style joined
    // by '-', then reduced by NameOf.
    const std::string name = NameOf(PostScriptName(f.raw.fontTable("name")).isEmpty()
                                        ? f.raw.familyName() + u'-' + f.raw.styleName()
                                        : PostScriptName(f.raw.fontTable("name")));
    // Scales font units to the 1000-unit glyph space, e.g. 2048 units per em gives a factor of
    // about 0.488.
    const double em = 1000.0 / f.unitsPerEm;
    PdfContent n;  // numbers
    // The widths of the glyphs shown, in runs of neighbours.
    n.ops = "[";
    // The widths come as "first [w w ...]" for each run of neighbouring used glyphs; every other
    // glyph takes DW 0.
    for (std::uint32_t g = 0; g < f.glyphs;) {
        if (!f.used[g]) {
            ++g;
            continue;
        }
        n.ops += std::to_string(g) + " [";
        for (; g < f.glyphs && f.used[g]; ++g) n.Num(f.AdvanceUnits(g) * em, 3);
        n.ops += "] ";
    }
    n.ops += "]";
    const std::string widths = n.ops;
    BeginObject(type0);
    Write("<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
          " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cid) + " 0 R] /ToUnicode " +
          std::to_string(unicode) + " 0 R >>\nendobj\n");
    BeginObject(cid);
    Write("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
          " /FontDescriptor " +
          std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 0 /W " + widths +
          " >>\nendobj\n");
    n.ops.clear();
    // The font box is head's xMin, yMin, xMax and yMax at offsets 36 to 42. pop_back drops Num's
    // last space.
    n.Num(Signed16(f.head, 36) * em, 0)
        .Num(Signed16(f.head, 38) * em, 0)
        .Num(Signed16(f.head, 40) * em, 0)
        .Num(Signed16(f.head, 42) * em, 0);
    n.ops.pop_back();
    const QByteArray hhea = f.raw.fontTable("hhea");
    PdfContent metrics;
    metrics.ops = "/Ascent ";
    // The ascender is at hhea offset 4 and the descender at 6.
    metrics.Num(Signed16(hhea, 4) * em, 0);
    metrics.ops += "/Descent ";
    metrics.Num(Signed16(hhea, 6) * em, 0);
    metrics.ops += "/CapHeight ";
    metrics.Num(Signed16(hhea, 4) * em, 0);
    BeginObject(descriptor);
    Write("<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" + n.ops +
          "] /ItalicAngle 0 " + metrics.ops + "/StemV 80 /FontFile2 " + std::to_string(programId) +
          " 0 R >>\nendobj\n");
    // Length1 is the size of the font program before deflating.
    WriteStream(programId, " /Length1 " + std::to_string(file.size()), file);
    WriteStream(unicode, "", ToUnicodeMap(f));
    return true;
}

bool PdfFile::Finish(const std::string& title, std::string* error) {
    // A document with no pages gets one empty page of 595.3 by 841.9 points.
    if (pages_.empty()) AddPage(595.3, 841.9, "");  // a document has a page
    std::string fonts;
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        Embedded& f = *fonts_[i];
        if (!f.raw.isValid()) continue;
        // A damaged font stops here with false and the font's family in the error. The file is
        // then left without its resources, pages and xref.
        if (!WriteFont(f)) {
            if (error) *error = "поврежден шрифт " + f.raw.familyName().toStdString();
            return false;
        }
        // The resource name uses the font's index in fonts_; fonts skipped above leave gaps in
        // those numbers.
        fonts += "/F" + std::to_string(i) + ' ' + std::to_string(f.id) + " 0 R ";
    }
    std::string images;
    for (std::size_t i = 0; i < images_.size(); ++i)
        images += "/I" + std::to_string(i + 1) + ' ' + std::to_string(images_[i]) + " 0 R ";
    BeginObject(resources_);
    Write("<< /ProcSet [/PDF /Text /ImageC] /Font << " + fonts + ">> /XObject << " + images +
          ">> >>\nendobj\n");
    // The pages, each with the streams drawn on it in turn.
    const std::string parent = " /Parent " + std::to_string(tree_) + " 0 R /Resources " +
                               std::to_string(resources_) + " 0 R /Contents [";
    std::string kids;
    kids.reserve(pages_.size() * 10);
    for (const Page& page : pages_) {
        PdfContent box;
        box.Num(page.width).Num(page.height);
        box.ops.pop_back();
        std::string object = "<< /Type /Page /MediaBox [0 0 " + box.ops + ']' + parent;
        for (const int ops : page.contents) object += std::to_string(ops) + " 0 R ";
        // The space after the last content reference becomes ']'; AddPage gives every page at
        // least one stream.
        object.back() = ']';
        object += " >>\nendobj\n";
        BeginObject(page.id);
        Write(object);
        kids += std::to_string(page.id) + " 0 R ";
    }
    BeginObject(tree_);
    Write("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) +
          " >>\nendobj\n");
    BeginObject(catalog_);
    Write("<< /Type /Catalog /Pages " + std::to_string(tree_) + " 0 R >>\nendobj\n");
    // The title in UTF-16 as hexadecimal: no letter of it can end the string early.
    const int info = NewObject();
    std::string text = "<FEFF";
    // Each UTF-16 unit becomes four hex digits after the FEFF byte-order mark.
    for (const QChar unit : QString::fromStdString(title)) AppendHex4(text, unit.unicode());
    text += '>';
    BeginObject(info);
    Write("<< /Title " + text +
          " /Creator <FEFF004B00760069006C006F006E> /Producer (Kvilon) >>\nendobj\n");
    // Entry 0 is the head of the free list. Objects 1 to N follow in number order, each on a
    // 20-byte line holding its ten-digit offset.
    const std::size_t xref = offset_;
    std::string index =
        "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    index.reserve(index.size() + offsets_.size() * 20 + 128);
    char entry[24];
    for (const std::size_t at : offsets_) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
        index += entry;
    }
    index += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
             std::to_string(catalog_) + " 0 R /Info " + std::to_string(info) +
             " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    Write(index);
    return true;
}

}  // namespace kvilon
