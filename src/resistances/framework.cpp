/*
 * Supplies the pieces that element kinds plug into their descriptors: number texts, the
 * reference-table text for reports, the common frame around a kind's epsilon step, input range and
 * plausibility checks, and the default description and panel lines built from the inputs.
 * EpsilonOf is how a record's coefficient is obtained. It chooses between a typed coefficient and
 * the kind's own epsilon function, first writing the table reference through tablica. Each check
 * returns the first warning text or nothing. The description and panel builders read every value
 * through the InputField member pointer into MestRecord.
 */
#include "resistances/framework.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/physics.hpp"

namespace kvilon {

std::string Num(long double x, int decimals) {
    return FormatGrouped(decimals, 0, x);
}

std::vector<std::string> TableLines(const KindDescriptor& kind) {
    std::vector<std::string> lines;
    // Only a Table kind gets a title line such as "<Таблица 27> heading", using tableTitle when
    // set; FixedText and None kinds return just their tableText.
    if (kind.tableStyle == TableStyle::Table)
        lines.push_back("<Таблица " + std::to_string(kind.code) + "> " +
                        (kind.tableTitle ? kind.tableTitle : kind.heading));
    lines.insert(lines.end(), kind.tableText.begin(), kind.tableText.end());
    return lines;
}

void tablica(const KindDescriptor& kind, TableTextMode mode, ReportStream* report,
             std::vector<std::string>* memo) {
    // A kind with no table writes nothing in any mode.
    if (kind.tableStyle == TableStyle::None) return;
    // Name and Print need a report; Memo needs only `memo`, and does nothing when that is null
    // too.
    if (mode != TableTextMode::Memo && !report) return;
    const auto text = TableLines(kind);
    if (mode == TableTextMode::Memo) {
        if (memo) memo->insert(memo->end(), text.begin(), text.end());
        return;
    }
    if (!report) return;
    const bool fixed = kind.tableStyle == TableStyle::FixedText;
    // Style and mode are paired: a Table kind prints all its text in Print mode and a FixedText
    // kind does so in Name mode, each framed by blank lines. The remaining cases are handled
    // below: Name mode of a Table kind writes one line naming the table by its title line, and
    // Print of a FixedText kind writes nothing.
    if (fixed == (mode == TableTextMode::Name)) {
        report->AddReportLine("");
        for (const auto& line : text) report->AddReportRefLine(line);
        report->AddReportLine("");
    } else if (mode == TableTextMode::Name && !text.empty()) {
        report->AddReportRefLine("Расчет местн.сопротивления ведется по таблице: " + text.front());
    }
}

long double EpsilonOf(const KindDescriptor& kind, MestRecord& record, EpsilonContext& ctx) {
    const auto typed = kind.typedCoefficient;
    // With ne_raschet set on a kind that is not ByKind, the record's own eps is returned and the
    // kind's step never runs. Silent writes no line, AfterTableName writes only the table
    // reference, and Announced also writes the accepted value.
    if (record.ne_raschet && typed != TypedCoefficient::ByKind) {
        if (typed != TypedCoefficient::Silent) tablica(kind, TableTextMode::Name, ctx.report);
        if (typed == TypedCoefficient::Announced)
            ctx.Line("Принято пользователем eps=" + Num(record.eps, 3));
        return record.eps;
    }
    // ByKind kinds and records without a typed coefficient reach this point; a tableByMethod kind
    // names its table inside its own step instead.
    if (!kind.tableByMethod) tablica(kind, TableTextMode::Name, ctx.report);
    // A kind without an epsilon function still gets its reference line and yields 0.
    return kind.epsilon ? kind.epsilon(kind, record, ctx) : 0;
}

long double FixedEpsilon(const KindDescriptor& kind, MestRecord&, EpsilonContext& ctx) {
    // A kind without fixedEps gets 0, still traced as a result line.
    return EpsResult(ctx, kind.fixedEps.value_or(0));
}

KindDescriptor FixedKind(int code, const char* heading, KindLook look, double eps,
                         std::vector<std::string> text) {
    // The panelLines value {2} puts the coefficient on the third panel line, because there are no
    // inputs and PanelOfInputs reads only index 0 of it.
    return {
        .code = code,
        .heading = heading,
        .look = look,
        .fixedEps = eps,
        .tableStyle = TableStyle::FixedText,
        .tableText = std::move(text),
        .epsilon = FixedEpsilon,
        .panelLines = {2},
    };
}

InputRange RangeOf(const InputField& in) {
    // A positive max wins; otherwise only the unit "град." gets 180, so an angle of 200 is refused
    // while a length keeps no upper bound.
    if (in.max > 0) return {0, in.max};
    return {0, std::string_view(in.unit) == "град." ? 180.0 : 0.0};
}

namespace {
// A dialog label as one line of text: "Угол поворота колена alf (град.)".
std::string LabelInLine(const char* label) {
    std::string text;
    // Blanks and newlines collapse into single spaces with leading ones dropped; trailing spaces
    // and colons are then cut, so a two-line label ending in ":" becomes one line without the
    // colon.
    for (const char* c = label; *c; ++c) {
        const bool blank = *c == ' ' || *c == '\n';
        if (blank && (text.empty() || text.back() == ' ')) continue;
        text += blank ? ' ' : *c;
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.pop_back();
    return text;
}
}  // namespace

std::optional<std::string> CheckInputRanges(const KindDescriptor& kind, const MestRecord& record) {
    for (const InputField& in : kind.inputs) {
        const double value = record.*in.field;
        const InputRange range = RangeOf(in);
        const std::string what = "Значение \"" + LabelInLine(in.label) + "\"|";
        // Every range has min 0, so this refuses any negative input; the first failing input, in
        // the kind's order, decides.
        if (value < range.min) return what + "не может быть отрицательным !";
        if (range.max > 0 && value > range.max)
            return what + "не может быть больше " + FormatFloatGeneral(range.max) + " !";
    }
    return std::nullopt;
}

namespace {

bool IsRect(const ShemRecord& s) {
    // Any other Konfig counts as round and is sized by D.
    return Trim(s.Konfig) == kRect;
}

// The limit of `in` and how the question names it; no value while it is unknown.
struct Limit {
    double value = 0;
    std::string named;
};

std::optional<Limit> LimitFor(const KindDescriptor& kind, const InputField& in,
                              const ShemRecord* section) {
    const InputLimit& p = in.plausible;
    // TableEnd ignores the section: the limit is the largest last column value among the kind's
    // tables, and there is no limit when no table has columns.
    if (p.of == LimitOf::TableEnd) {
        double end = 0;
        for (const auto& t : kind.tables)
            if (!t.columns.empty()) end = std::max(end, t.columns.back());
        if (end <= 0) return std::nullopt;
        return Limit{end, "больше последнего значения таблицы (" + FormatFloatGeneral(end) + " " +
                              in.unit + "):|за ним берется значение конца таблицы"};
    }
    if (p.of == LimitOf::None || !section) return std::nullopt;
    const ShemRecord& s = *section;
    const bool rect = IsRect(s);
    // A section not yet sized (A or B not positive when rectangular, D when round) gives no limit,
    // so nothing is asked.
    if (rect ? !(s.A > 0 && s.B > 0) : !(s.D > 0)) return std::nullopt;
    const std::string where = " участка № " + std::to_string(s.N_uch);
    if (p.of == LimitOf::DuctWidth) {
        // A rectangular 400×250 section gives a width limit of 250 mm.
        const double width = rect ? std::min(s.A, s.B) : s.D;
        return Limit{width, std::string(rect ? "больше меньшей стороны" : "больше диаметра") +
                                where + " (" + FormatPlain(0, width) + " мм)"};
    }
    // The area as the calculation takes it, in mm2.
    const double area = rect ? s.A * s.B : static_cast<double>(kHandbookPi) * s.D * s.D / 4;
    // Example: a round D=200 gives an area of about 31416 mm2; times=2 doubles it, and times=1
    // leaves the factor out of the text.
    const double limit = p.times * area;
    const std::string times = p.times == 1 ? "" : " " + FormatFloatGeneral(p.times);
    return Limit{limit, "больше" + times + " площади сечения" + where + " (" +
                            FormatPlain(0, limit) + " мм2)"};
}

}  // namespace

std::optional<std::string> ImplausibleInput(const KindDescriptor& kind, const ElementEntry& entry,
                                            const ShemRecord* section) {
    // The check is skipped only when the kind has a ready box and it is ticked; a kind without a
    // box still has its inputs checked.
    if (entry.ready && kind.readyCaption) return std::nullopt;
    for (const InputField& in : kind.inputs) {
        const double value = entry.record.*in.field;
        const auto limit = LimitFor(kind, in, section);
        // A value equal to the limit passes; only a larger one is asked about.
        if (!limit || !(value > limit->value)) continue;
        return "|Значение \"" + LabelInLine(in.label) + "\" = " + FormatFloatGeneral(value) + "|" +
               limit->named + ".|Записать это значение ?|";
    }
    return std::nullopt;
}

std::optional<std::string> CheckForgotten(const KindDescriptor& kind, const ElementEntry& entry) {
    // Only inputs carrying a forgotten text must be above 0; the first one that is not returns its
    // own text.
    if (!entry.ready)
        for (const InputField& in : kind.inputs)
            if (in.forgotten && !(entry.record.*in.field > 0)) return std::string(in.forgotten);
    return std::nullopt;
}

std::optional<std::string> CheckTypedEps(const KindDescriptor& kind, const ElementEntry& entry) {
    // Unticked, the greyed boxes show what was computed (a tee's are often negative): not
    // the user's input.
    if (kind.readyCaption && !entry.ready) return std::nullopt;
    // With no box, or with the box ticked, all three typed slots are checked, including unused
    // ones, where 0 passes.
    for (double v : entry.typed)
        if (v < 0) return std::string(kNegativeEpsWarning);
    return std::nullopt;
}

std::optional<std::string> NoChecks(const KindDescriptor&, const ElementEntry&) {
    return std::nullopt;
}

std::optional<std::string> CheckInputs(const KindDescriptor& kind, const ElementEntry& entry) {
    // Forgotten inputs are reported before a negative typed coefficient.
    if (auto warning = CheckForgotten(kind, entry)) return warning;
    return CheckTypedEps(kind, entry);
}

std::string DescribeInputs(const KindDescriptor& kind, const MestRecord& record,
                           bool withCoefficient) {
    std::string text;
    const auto& tails = kind.describeTails;
    for (std::size_t i = 0; i < kind.inputs.size(); ++i) {
        const InputField& in = kind.inputs[i];
        const std::string value = in.symbol + std::string("=") +
                                  Num(record.*in.field, in.decimals) + " (" + in.unit + ")";
        // With tails, each input is " d=200 (мм)" plus its tail, and none past the end of the
        // tails. Without them, inputs are joined by ", " and the first is followed by a space,
        // giving " alf=90 (град.) , r=80 (мм)".
        if (!tails.empty())
            text += " " + value + (i < tails.size() ? tails[i] : "");
        else
            text += (i == 0 ? " " : ", ") + value + (i == 0 ? " " : "");
    }
    // A kind without inputs describes itself by its coefficient alone.
    if (withCoefficient) text += (kind.inputs.empty() ? " eps=" : ", eps=") + Num(record.eps, 3);
    return text;
}

PanelLines PanelOfInputs(const KindDescriptor& kind, const MestRecord& record) {
    auto text = [&](const InputField& in) {
        // A panelDecimals of -1 falls back to the description's decimals.
        const int decimals = in.panelDecimals >= 0 ? in.panelDecimals : in.decimals;
        return in.panel + Num(record.*in.field, decimals) + " (" + in.unit + ")";
    };
    PanelLines lines;
    const auto& at = kind.panelLines;
    // `at` must hold one index per input plus one for the coefficient, each below 5; .at throws
    // out_of_range otherwise.
    if (!at.empty()) {  // the lines the kind names, the coefficient's last
        for (std::size_t i = 0; i < kind.inputs.size(); ++i)
            lines.at(at.at(i)) = text(kind.inputs[i]);
        lines.at(at.at(kind.inputs.size())) = PanelEpsLine(record);
        return lines;
    }
    // The inputs take the lines in order; the coefficient the next one, or the last one
    // when the inputs would fill the panel.
    std::size_t i = 0;
    for (const InputField& in : kind.inputs) {
        if (i + 1 == lines.size()) break;
        lines[i++] = text(in);
    }
    lines[i] = PanelEpsLine(record);
    return lines;
}

long double Quotient(long double x, long double y) {
    // A zero divisor gives 0 instead of infinity or NaN.
    return y == 0 ? 0 : x / y;
}

double Ratio(double x, double y) {
    return static_cast<double>(Quotient(x, y));
}

long double EpsResult(EpsilonContext& ctx, long double eps, const char* prefix) {
    ctx.Line(prefix + Num(eps, 3));
    return eps;
}

std::string FixedEpsLabel(const KindDescriptor& kind) {
    if (!kind.fixedEps) return {};
    return "Коэф.местного сопротивления eps=" + FormatFloatGeneral(*kind.fixedEps);
}

std::string PanelEpsLine(const MestRecord& record) {
    return "Коэф местного сопротивления eps= " + Num(record.eps, 3);
}

}  // namespace kvilon
