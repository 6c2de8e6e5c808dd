// The closing blocks of the reports: the schedule of ducts (спецификация), the list of tables used
// and the bibliography.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "calculation/reference_tables.hpp"
#include "reports/calculation_reports.hpp"
#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/duct_sizes.hpp"

namespace kvilon {

namespace {

using C = ReportCell;

struct DuctGroup {
    std::string material;
    double a = 0, b = 0, d = 0;
    long double length = 0;

    bool Round() const { return d != 0; }
    long double Area() const { return DuctSurface(d, a, b, length); }
    std::string Size() const {
        return Round() ? FormatFloatGeneral(d)
                       : FormatFloatGeneral(a) + " x " + FormatFloatGeneral(b);
    }
};

void Zag(ReportStream& r, const std::string& text) {
    r.AddReportRecord("zag", {C::C(text)});
}

void BlockHeading(ReportStream& r, const std::string& title) {
    Zag(r, "");
    Zag(r, title);
    Zag(r, "");
}

}  // namespace

void ReportDuctSchedule(const Workspace& ws, ReportStream& r) {
    std::vector<DuctGroup> groups;
    for (const auto& s : ws.scheme.Shem.rows) {
        const std::string material = Trim(s.Mater);
        auto same = [&](const DuctGroup& g) {
            return g.material == material && g.a == s.A && g.b == s.B && g.d == s.D;
        };
        if (auto it = std::find_if(groups.begin(), groups.end(), same); it != groups.end())
            it->length += s.L_uch;
        else
            groups.push_back({material, s.A, s.B, s.D, s.L_uch});
    }
    BlockHeading(r, "Спецификация:");
    r.AddReportRecord("zag7", {});
    std::vector<std::pair<std::string, long double>> totals;
    long number = 0;
    for (const auto& g : groups) {
        const long double area = g.Area();
        r.AddReportRecord("str7", {C::I(++number), C::C(g.material), C::C(g.Size()),
                                   C::F(g.length, 3), C::F(area, 3)});
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const auto& t) { return t.first == g.material; });
        if (it != totals.end())
            it->second += area;
        else
            totals.emplace_back(g.material, area);
    }
    for (const auto& [material, area] : totals)
        r.AddReportRecord(
            "str7", {C::C(""), C::C("Итого: " + material), C::C(""), C::C(""), C::F(area, 3)});
}

bool UsesTableMethod(const Table<MestRecord>& mest, int code) {
    return std::any_of(mest.rows.begin(), mest.rows.end(),
                       [code](const MestRecord& m) { return m.cod == code && m.n == 0; });
}

void ReportTablesUsed(const Workspace& ws, ReportStream& r) {
    std::set<int> codes;
    for (const auto& m : ws.scheme.Mest.rows) codes.insert(m.cod);
    BlockHeading(r, "Список использованных таблиц для определения местных сопротивлений:");
    PrintCorrectionTables(r);
    for (int code : codes)
        if (const KindDescriptor* kind = FindKind(code))
            if (!kind->tableByMethod || UsesTableMethod(ws.scheme.Mest, code))
                tablica(*kind, TableTextMode::Print, &r);
}

void ReportBibliography(ReportStream& r) {
    BlockHeading(r, "Список использованной литературы:");
    static const char* const kEntries[] = {
        "[1] Калинушкин М.П. Вентиляторные установки. - М.: Высшая школа, 1979.",
        "[2] Богословский В.Н., Новожилов В.И., Симаков Б.Д., Титов В.П. Отопление и вентиляция. "
        "Ч. 2. Вентиляция. - М.: Стройиздат, 1976.",
        "[3] Титов В.П., Сазонов Э.В., Краснов Ю.С., Новожилов В.И. Курсовое и дипломное "
        "проектирование по вентиляции гражданских и промышленных зданий. - М.: Стройиздат, 1985.",
        "[4] Нестеренко А.В. Основы термодинамических расчетов вентиляции и кондиционирования "
        "воздуха. - М.: Высшая школа, 1971.",
        "[5] Торговников Б.М., Табачник В.Е., Ефанов Е.М. Проектирование промышленной вентиляции: "
        "Справочник. - Киев: Будівельник, 1983.",
        "[6] Веселов С.А., Веденьев В.Ф. Вентиляционные и аспирационные установки предприятий "
        "хлебопродуктов. - М.: КолосС, 2004.",
        "[7] Справочник проектировщика. Внутренние санитарно-технические устройства. Ч. 3. "
        "Вентиляция и кондиционирование воздуха / Под ред. И.Г. Староверова. - М.: Стройиздат, "
        "1978.",
        "[8] ВСН 353-86. Проектирование и применение воздуховодов из унифицированных деталей.",
        "    Минмонтажспецстрой СССР. - М., 1987.",
        "[9] РД 50-213-80. Правила измерения расхода газов и жидкостей стандартными сужающими "
        "устройствами. - М.: Издательство стандартов, 1982.",
        "[10] Справочник по расчетам гидравлических и вентиляционных систем / Под ред. А.С. "
        "Юрьева. - СПб.: АНО НПО \"Мир и семья\", 2001.",
    };
    for (const char* entry : kEntries) r.AddReportRefLine(entry);
}

}  // namespace kvilon
