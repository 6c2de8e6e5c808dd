#pragma once
// Text and painting as the operators of a PDF page: report text shown glyph run by glyph run
// in its embedded fonts, and a paint device on which a QPainter's drawing becomes lines,
// fills and text of the page (clipped, turned and scaled as the painter says).

#include <QFont>
#include <QPaintDevice>
#include <QRawFont>
#include <QSizeF>
#include <QString>
#include <memory>

#include "paint/pdf_file.hpp"

namespace kvilon {

// Where text goes on a page: the page's height turns a painter's y (down from the top) into
// the PDF's (up from the bottom).
struct PdfPen {
    PdfFile& file;
    PdfContent& content;
    double pageHeight = 0;
};

// `text` with its baseline from `origin` (a painter's coordinates) in the fill colour set:
// in `raw` glyph after glyph with `spacing` after each when it has all its letters,
// otherwise as Qt lays it out in `font` on `device`, other fonts lending the missing ones.
// `flipped`: the page's axes are already turned to run down (inside a painter's drawing).
void ShowText(const PdfPen& pen, const QRawFont& raw, const QFont& font, QPaintDevice* device,
              const QString& text, QPointF origin, double spacing, bool flipped = false);

// Glyphs of the file's `font` of `size` one after the other from `origin`, with `spacing`
// after each.
void ShowGlyphRun(const PdfPen& pen, int font, double size, const quint32* glyphs, qsizetype count,
                  QPointF origin, double spacing, bool flipped = false);

class PdfPaintDevice : public QPaintDevice {
  public:
    // A page `size` points large whose painting goes into `pen`.
    PdfPaintDevice(const PdfPen& pen, QSizeF size);
    ~PdfPaintDevice() override;
    QPaintEngine* paintEngine() const override;

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    class Engine;
    QSizeF size_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace kvilon
