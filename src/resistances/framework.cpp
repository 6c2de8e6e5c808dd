#include "resistances/framework.hpp"

#include "support/numbers.hpp"

namespace kvilon {

std::string Num(long double x, int decimals) {
    return FormatGrouped(decimals, 0, x);
}

void tablica(const KindDescriptor& kind, int mode, ReportStream* report,
             std::vector<std::string>* memo) {
    if (kind.tableStyle == TableStyle::None) return;
    const auto& text = kind.tableText;
    if (mode == 3) {
        if (memo) memo->insert(memo->end(), text.begin(), text.end());
        return;
    }
    if (!report) return;
    bool fixed = kind.tableStyle == TableStyle::FixedText;
    if ((mode == 1 && fixed) || (mode == 2 && !fixed)) {
        report->AddReportLine("");
        for (const auto& line : text) report->AddReportRefLine(line);
        report->AddReportLine("");
    } else if (mode == 1 && !text.empty()) {
        report->AddReportRefLine("Расчет местн.сопротивления ведется по таблице: " + text.front());
    }
}

std::optional<long double> EpsilonFrame(const KindDescriptor& kind, const MestRecord& record,
                                        EpsilonContext& ctx) {
    tablica(kind, 1, ctx.report);
    if (!record.ne_raschet) return std::nullopt;
    ctx.Line("Принято пользователем eps=" + Num(record.eps, 3));
    return record.eps;
}

std::optional<std::string> CheckTypedEps(const ElementEntry& entry) {
    for (double v : entry.typed)
        if (v < 0) return std::string(kNegativeEpsWarning);
    return std::nullopt;
}

std::string PanelEpsLine(const MestRecord& record) {
    return "Коэф местного сопротивления eps= " + Num(record.eps, 3);
}

}  // namespace kvilon
