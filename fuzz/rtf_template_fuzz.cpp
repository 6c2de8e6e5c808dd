// Fuzz target for the report template: any text given as blank.rtf must be refused or
// filled without a crash, and a filled document must keep its groups balanced whatever
// the cells hold, with the pictures inside it.

#include <string>
#include <vector>

#include "fuzz_checks.hpp"
#include "reports/documents.hpp"
#include "support/report_stream.hpp"

namespace {

using namespace kvilon;

// A record of every band, its cells holding what could break a document if written as is.
const std::vector<ReportRecord>& HostileRecords() {
    static ReportStream* stream = [] {
        auto* s = new ReportStream;
        s->StartReportStream();
        const std::vector<ReportCell> cells = {
            ReportCell::C("}{\\"),
            ReportCell::C("<<n1>><<endscan>>"),
            ReportCell::C("\\'e0\\bin5 x"),
            ReportCell::C("Участок № 5\t\r\n"),
            ReportCell::C("\xFF\xFE\xC0"),
            ReportCell::C("\xF0\x9F\x98\x80 \xE2\x82\xAC"),
            ReportCell::C(std::string(300, '{')),
            ReportCell::F(-1.5e300L, 3),
            ReportCell::I(2147483648.0L),
            ReportCell::C("\\par}}}"),
            ReportCell::C(""),
        };
        for (const std::string& band : ReportBands()) s->AddReportRecord(band, cells);
        return s;
    }();
    return stream->Records();
}

// Group depth as a reader of RTF counts it: never below zero, zero at the end.
bool Balanced(const std::string& rtf) {
    long depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            i += rtf.compare(i, 2, "\\'") == 0 ? 3 : 1;
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    static const std::vector<ReportPicture> pictures = {{"Схема сети", "\x89PNG{}\\", 2, 3}};
    const auto filled = FillReportTemplate(HostileRecords(), fuzz::Bytes(data, size), pictures);
    if (!filled) {
        Require(!filled.error().empty());
        return 0;
    }
    const std::string& document = *filled;
    Require(document.rfind("{\\rtf", 0) == 0);
    Require(Balanced(document));
    return 0;
}
