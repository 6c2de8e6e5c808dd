// Fuzz target for the size of a filled report: whatever a template repeats, the document of
// many records stays within what the template's text and values allow for them, under the
// ceiling, and is made without running out of memory or time.

#include <string>
#include <vector>

#include "fuzz_checks.hpp"
#include "reports/documents.hpp"
#include "reports/rtf_filler.hpp"
#include "support/report_stream.hpp"
#include "support/text.hpp"

namespace {

using namespace kvilon;

constexpr std::size_t kRecords = 300;

// Records of every band in turn, each cell as long as a wide field.
const std::vector<ReportRecord>& ManyRecords() {
    static ReportStream* stream = [] {
        auto* s = new ReportStream;
        s->StartReportStream();
        const std::vector<ReportCell> cells(kReportCells, ReportCell::C(RepeatText("Ж", 60)));
        const auto& bands = ReportBands();
        for (std::size_t i = 0; i < kRecords; ++i)
            s->AddReportRecord(bands[i % bands.size()], cells);
        return s;
    }();
    return stream->Records();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    const auto filled = FillReportTemplate(ManyRecords(), fuzz::Bytes(data, size));
    if (!filled) {
        fuzz::RequireOneLine(filled.error());
        return 0;
    }
    const std::string& document = *filled;
    // Every record writes at most the template once and an allowance for each marker.
    const std::size_t markers = 2 + ReportBands().size() * (2 + kReportCells);
    Require(document.size() <= TemplateFiller::kMaxDocumentSize);
    Require(document.size() <= (kRecords + 1) * (size + markers * TemplateFiller::kValueAllowance));
    return 0;
}
