#pragma once
// The typesetter of PDF reports: the template's fonts as the Liberation fonts of the same
// widths (Times New Roman as Liberation Serif, Arial as Liberation Sans, Courier New as
// Liberation Mono), which QPdfWriter embeds, measured on the PDF device they are drawn on.
// Needs a QGuiApplication.

#include <memory>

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
    bool WritePdf(const ReportPages& pages, std::string& pdf,
                  std::string* error = nullptr) const override;

  private:
    struct Fonts;
    Fonts& Measured() const;
    mutable std::unique_ptr<Fonts> fonts_;
};

}  // namespace kvilon
