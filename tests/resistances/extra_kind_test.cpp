// A kind made here alone, as a family file makes one: its row, its table and its function,
// registered in a family of its own. Nothing else in the program knows it, yet it is offered,
// written, drawn and reported like every built-in kind. Its own test program, so that the
// registry of the other tests stays as the family files leave it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calc_fixture.hpp"
#include "fake_ui.hpp"
#include "diagram/network_diagram.hpp"
#include "reports/calculation_reports.hpp"
#include "resistances/catalogue.hpp"
#include "resistances/element_write.hpp"
#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "resistances/table_text.hpp"

namespace kvilon {
namespace {

// ---- The kind: a grille by the share of its free area ------------------------------------

constexpr int kCode = 90;

constexpr Curve<3> kFreeArea = {"[99] таб. 1 стр. 1", {0.2, 0.5, 0.8}, {9, 2.5, 0.8}};

long double ByFreeArea(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    ctx.Line("Найду eps для k= " + Num(m.B, 2));
    return EpsResult(ctx, Lookup(kind.tables[0], m.B));
}

const InputField kShare = {
    .label = "Доля живого сечения k:",
    .field = &MestRecord::B,
    .symbol = "k",
    .unit = "-",
    .panel = "Доля живого сечения k=",
    .forgotten = "Вы забыли ввести долю живого сечения",
    .decimals = 2,
    .max = 1,
};

KindDescriptor TrialGrille() {
    return {
        .code = kCode,
        .heading = "Решетка пробная ",
        .look = {.picture = "48", .shape = ShapeFit::RectOnly, .name = "Решетка пробная (k)"},
        .inputs = {kShare},
        .tables = {kFreeArea},
        .tableText = Join({{kFreeArea.source}, PlainCurveText(kFreeArea, "k", "eps")}),
        .epsilon = ByFreeArea,
    };
}

constexpr KindFamily kTrials = {"пробные", SymbolKind::Opening};

const bool kRegistered = (RegisterKind(kTrials, TrialGrille()), true);

// ---- What the program does with it --------------------------------------------------------

std::size_t CatalogueRowOf(int code) {
    const auto rows = Catalogue();
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [code](const CatalogueRow& r) { return r.code == code; });
    return static_cast<std::size_t>(at - rows.begin());
}

// Section 1 round, section 2 rectangular after it.
Table<ShemRecord> TwoSections() {
    Table<ShemRecord> shem;
    shem.rows = {testing::Section(1, "", 1000).Round(250),
                 testing::Section(2, "1", 0).Rect(300, 200)};
    return shem;
}

TEST(ExtraKind, TheCatalogueListsItUnderItsFamily) {
    ASSERT_TRUE(kRegistered);
    const auto rows = Catalogue();
    ASSERT_GE(rows.size(), 2u);
    const CatalogueRow& title = rows[rows.size() - 2];
    const CatalogueRow& row = rows.back();
    EXPECT_EQ(title.code, 0);
    EXPECT_STREQ(title.name, "пробные");
    EXPECT_EQ(row.code, kCode);
    EXPECT_STREQ(row.name, "Решетка пробная (k)");
    EXPECT_STREQ(row.picture, "48");
    EXPECT_EQ(row.shape, ShapeFit::RectOnly);
    EXPECT_EQ(FindCatalogueRow(kCode), &row);
    EXPECT_EQ(PictureOf(kCode), "48");
    EXPECT_EQ(Kinds().Codes().back(), kCode);
}

TEST(ExtraKind, TheSelectionAndTheElementDialogOfferItAndWriteIt) {
    Workspace ws;
    ws.scheme.Shem = TwoSections();
    const SectionList sections = FillSectionList(ws.scheme.Shem, 2);
    const int row = static_cast<int>(CatalogueRowOf(kCode));

    const SelectionPreview preview = ObnovKartin(row, sections, 1);
    EXPECT_EQ(preview.picture, "48");
    EXPECT_EQ(preview.description,
              "Местное сопротивление Решетка пробная (k) будет установлено на 2 (прям.) участке");
    FakeUserInterface ui;
    EXPECT_FALSE(ChooseResistance(ui, ws.scheme.Shem, sections, row, 0).accepted);  // round
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "|Это местное сопротивление предназначено|для участков прямоугольного сечения !|");
    EXPECT_TRUE(ChooseResistance(ui, ws.scheme.Shem, sections, row, 1).accepted);

    const KindDescriptor& kind = *FindKind(kCode);
    const ElementDialog dialog = AddElementDialog(kind, 2);
    EXPECT_EQ(dialog.heading, "Решетка пробная");
    ASSERT_EQ(dialog.sectionCaptions.size(), 1u);
    EXPECT_STREQ(dialog.sectionCaptions[0], "Установить на участке:");
    EXPECT_EQ(dialog.preselect[0], 2);
    EXPECT_STREQ(dialog.readyCaption, "Ввод готового eps");
    EXPECT_TRUE(dialog.moreButton);
    EXPECT_EQ(InputValues(kind, dialog.entry.record), std::vector<double>{0});

    ElementForm form{dialog.entry, {1, -1, -1}};
    StoreInputs(kind, std::vector<double>{0.5}, form.entry.record);
    const auto written = WriteElement(ws, ui, kind, sections, form, {DialogMode::Add, row, 0});
    ASSERT_TRUE(written);
    const MestRecord& m = ws.scheme.Mest.rows[*written];
    EXPECT_EQ(m.cod, kCode);
    EXPECT_EQ(m.N_uch, 2);
    EXPECT_EQ(m.name, "Решетка пробная (k)");
    EXPECT_DOUBLE_EQ(m.eps, 2.5);  // the table's middle key

    const ElementPanel panel = ShowElementPanel(ws.scheme.Mest, *written);
    EXPECT_EQ(panel.picture, "48");
    EXPECT_EQ(panel.lines[0], "Доля живого сечения k=0.50 (-)");
    EXPECT_EQ(panel.lines[1], "Коэф местного сопротивления eps= 2.500");
}

TEST(ExtraKind, TheDiagramDrawsItWithItsFamilysSymbol) {
    Scheme scheme;
    scheme.Shem = TwoSections();
    scheme.Mest.rows = {testing::Element(2, kCode).Set(&MestRecord::B, 0.5)};
    const Diagram d = BuildDiagram(scheme, 0);
    ASSERT_EQ(d.items[1].symbols.size(), 1u);
    EXPECT_EQ(d.items[1].symbols[0].kind, SymbolKind::Opening);
    EXPECT_EQ(d.items[1].symbols[0].code, kCode);
    ASSERT_EQ(d.legend.size(), 1u);
    EXPECT_EQ(d.legend[0].swatch, LegendEntry::Swatch::Symbol);
    EXPECT_EQ(d.legend[0].symbol, SymbolKind::Opening);
    EXPECT_EQ(d.legend[0].text, "вход, выход, решетка");
}

TEST(ExtraKind, TheCalculationAndTheReportsUseItsTable) {
    testing::Calc c(0);
    c.Section(1, "", 1000).V_uch = 4;
    c.Section(2, "1", 0, kRect).V_uch = 4;
    MestRecord& m = c.Element(2, kCode, 0);
    m.ne_raschet = false;
    m.name = NameOf(*FindKind(kCode));
    m.B = 0.35;
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    EXPECT_DOUBLE_EQ(c.ws.scheme.Mest.rows[0].eps, 5.75);  // halfway from 9 to 2.5
    const auto trace = c.Trace();
    for (const char* line : {"str0|Расчет местн.сопротивления ведется по таблице: <Таблица 90> "
                             "Решетка пробная ",
                             "str|Найду eps для k= 0.35", "str|eps=5.750"})
        EXPECT_NE(std::find(trace.begin(), trace.end(), line), trace.end()) << line;

    ReportStream results;
    results.StartReportStream();
    ReportResults(c.ws, c.values, results);
    const auto resultLines = testing::ReportLines(results);
    EXPECT_NE(std::find(resultLines.begin(), resultLines.end(),
                        "str2|2|Решетка пробная (k)| k=0.35 (-) , eps=5.750"),
              resultLines.end());

    ReportStream tables;
    tables.StartReportStream();
    ReportTablesUsed(c.ws, tables);
    const auto tableLines = testing::ReportLines(tables);
    for (const auto& line : TableLines(*FindKind(kCode)))
        EXPECT_NE(std::find(tableLines.begin(), tableLines.end(), "str0|" + line), tableLines.end())
            << line;
    EXPECT_EQ(TableLines(*FindKind(kCode)).front(), "<Таблица 90> Решетка пробная ");
}

}  // namespace
}  // namespace kvilon
