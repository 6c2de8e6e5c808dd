#pragma once
// A typesetter with round sizes, for laying reports out without fonts: every character half
// as wide as the font is tall, lines of 1.25 of it with an ascent of 1. Its "PDF" names the
// number of pages.

#include <string>

#include "reports/pdf_report.hpp"
#include "support/text.hpp"

namespace kvilon::testing {

class FixedTypesetter : public ReportTypesetter {
  public:
    double TextWidth(const ReportFont& f, std::string_view utf8) const override {
        return static_cast<double>(CharCount(utf8)) * f.points / 2;
    }
    double LineHeight(const ReportFont& f) const override { return f.points * 1.25; }
    double Ascent(const ReportFont& f) const override { return f.points; }
    std::unique_ptr<PdfDocument> StartPdf(double, double, const std::string&,
                                          const std::vector<ReportPicture>&, PieceWriter out,
                                          std::string*) const override {
        struct Counted : PdfDocument {
            PieceWriter out;
            std::size_t pages = 0;
            void AddPage(const ReportPage&) override { ++pages; }
            void AddToPage(std::size_t, const ReportPage&) override {}
            bool Finish(std::string*) override {
                out("%PDF pages " + std::to_string(pages));
                return true;
            }
        };
        auto counted = std::make_unique<Counted>();
        counted->out = std::move(out);
        return counted;
    }
};

}  // namespace kvilon::testing
