#pragma once
// The typesetter of PDF reports: the template's fonts as the Liberation fonts of the same
// widths (Times New Roman as Liberation Serif, Arial as Liberation Sans, Courier New as
// Liberation Mono), measured at a point to the unit and embedded in the document, whose
// pages it writes itself (a run of glyphs a text, the pictures through a paint device of
// its own). Needs a QGuiApplication.

#include <memory>
#include <vector>

#include "reports/pdf_report.hpp"

namespace kvilon {

class PdfTypesetter : public ReportTypesetter {
  public:
    PdfTypesetter();
    ~PdfTypesetter() override;
    PdfTypesetter(const PdfTypesetter&) = delete;
    PdfTypesetter& operator=(const PdfTypesetter&) = delete;

    double TextWidth(const ReportFont& font, std::string_view utf8) const override;
    double LineHeight(const ReportFont& font) const override;
    double Ascent(const ReportFont& font) const override;
    std::unique_ptr<PdfDocument> StartPdf(double width, double height, const std::string& title,
                                          const std::vector<ReportPicture>& pictures,
                                          PieceWriter out,
                                          std::string* error = nullptr) const override;

  private:
    class Document;
    struct Fonts;
    Fonts& Measured() const;
    mutable std::unique_ptr<Fonts> fonts_;
};

}  // namespace kvilon
