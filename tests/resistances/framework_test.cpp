#include "resistances/framework.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "fake_ui.hpp"
#include "resistances/element_write.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

// Sections 1 (round), 3 (rectangular), 5 (round), and two resistances already installed.
Workspace Scheme() {
    Workspace ws;
    ws.scheme = testing::SchemeOf(
        {testing::Section(1).Round(), testing::Section(3).Rect(), testing::Section(5).Round()},
        {testing::Element(1, 2).Numbered(4), testing::Element(5, 2).Numbered(7)});
    return ws;
}

// Item index of a section in the list of Scheme(): 1 → 0, 3 → 1, 5 → 2.
int Item(std::int32_t section) {
    return section == 1 ? 0 : section == 3 ? 1 : section == 5 ? 2 : -1;
}

ElementForm Form(std::int32_t section, double d, double h, bool ready = false, double typed = 0) {
    ElementForm form;
    form.entry.record.D = d;
    form.entry.record.h = h;
    form.entry.ready = ready;
    form.entry.typed[0] = typed;
    form.sectionIndex[0] = Item(section);
    return form;
}

WriteTarget Add(int row = 1) {
    return {DialogMode::Add, row, 0};
}
WriteTarget Change(std::size_t current) {
    return {DialogMode::Change, -1, current};
}

std::vector<std::pair<std::string, std::string>> Lines(const ReportStream& report) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& r : report.Records()) lines.emplace_back(r.Band(), r.Cell(0));
    return lines;
}

TEST(Framework, QuotientKeepsItsDigitsAndRatioMeetsTheKeys) {
    // The coefficient of a sudden expansion is formed from the long double quotient.
    EXPECT_NE(Quotient(1, 3), static_cast<long double>(1.0 / 3));
    EXPECT_EQ(Ratio(292, 400), 0.73);
    EXPECT_EQ(Ratio(1, 3), 1.0 / 3);
    EXPECT_EQ(Quotient(5, 0), 0);
    EXPECT_EQ(Ratio(5, 0), 0);
}

TEST(ElementDialog, ModeFromCaption) {
    EXPECT_EQ(ModeFromCaption("Добавление местного сопротивления"), DialogMode::Add);
    EXPECT_EQ(ModeFromCaption("Изменение характеристик местного сопротивления на участке 5"),
              DialogMode::Change);
}

TEST(Tablica, ModesOfATableAFixedTextAndNoTable) {
    const KindDescriptor& table = *FindKind(1);
    const KindDescriptor& fixed = *FindKind(2);
    using Lines_ = std::vector<std::pair<std::string, std::string>>;
    auto run = [](const KindDescriptor& kind, TableTextMode mode) {
        ReportStream report;
        report.StartReportStream();
        tablica(kind, mode, &report);
        return Lines(report);
    };
    auto framed = [](const KindDescriptor& kind) {
        Lines_ lines = {{"str", ""}};
        for (const auto& t : TableLines(kind)) lines.emplace_back("str0", t);
        lines.emplace_back("str", "");
        return lines;
    };
    using enum TableTextMode;
    EXPECT_EQ(run(table, Name),
              (Lines_{{"str0",
                       "Расчет местн.сопротивления ведется по таблице: <Таблица 1> "
                       "Приточная шахта с зонтом"}}));
    EXPECT_EQ(run(table, Print), framed(table));
    EXPECT_EQ(run(fixed, Name), framed(fixed));
    EXPECT_EQ(run(fixed, Print), Lines_{});
    for (auto mode : {Name, Print}) EXPECT_EQ(run(*FindKind(68), mode), Lines_{});

    for (const KindDescriptor* kind : {&table, &fixed}) {
        std::vector<std::string> memo = {"before"};
        tablica(*kind, Memo, nullptr, &memo);
        const auto text = TableLines(*kind);
        ASSERT_EQ(memo.size(), text.size() + 1);
        EXPECT_TRUE(std::equal(text.begin(), text.end(), memo.begin() + 1));
    }
    std::vector<std::string> memo;
    tablica(*FindKind(68), Memo, nullptr, &memo);
    EXPECT_TRUE(memo.empty());
}

TEST(WriteElement, AddThenChangeTheSameRecordKeepingMestSorted) {
    Workspace ws = Scheme();
    FakeUserInterface ui;
    const KindDescriptor& kind = *FindKind(1);
    const auto added =
        WriteElement(ws, ui, kind, FillSectionList(ws.scheme.Shem, 3), Form(3, 500, 250), Add(1));
    ASSERT_EQ(added, 1u);  // between the resistances of sections 1 and 5
    auto& mest = ws.scheme.Mest.rows;
    EXPECT_EQ(mest[1].n_zap, 8);
    EXPECT_EQ(mest[1].cod, 1);
    EXPECT_EQ(mest[1].name, "Шахта приточная с зонтом");
    EXPECT_EQ(mest[1].N_uch, 3);
    EXPECT_EQ(mest[1].D, 500);
    EXPECT_EQ(mest[1].h, 250);
    EXPECT_FALSE(mest[1].ne_raschet);
    EXPECT_NEAR(mest[1].eps, 1.31, 1e-12);
    EXPECT_TRUE(ws.state.schemeModified);

    ElementDialog dialog = ChangeElementDialog(kind, mest[1]);
    EXPECT_EQ(dialog.preselect[0], 3);
    EXPECT_EQ(InputValues(kind, dialog.entry.record), (std::vector<double>{500, 250}));
    const std::array<double, 2> values = {400, 130};
    StoreInputs(kind, values, dialog.entry.record);
    ElementForm form{dialog.entry, {Item(5), -1, -1}};
    const auto changed =
        WriteElement(ws, ui, kind, FillSectionList(ws.scheme.Shem, 3), form, Change(1));
    ASSERT_EQ(changed, 1u);  // now on section 5, still before the older record there
    ASSERT_EQ(mest.size(), 3u);
    EXPECT_EQ(mest[1].n_zap, 8);
    EXPECT_EQ(mest[1].N_uch, 5);
    EXPECT_EQ(mest[1].name, "Шахта приточная с зонтом");
    EXPECT_NEAR(mest[1].eps, 1.495, 1e-12);
    EXPECT_EQ(mest[2].n_zap, 7);

    form.sectionIndex[0] = Item(1);
    EXPECT_EQ(WriteElement(ws, ui, kind, FillSectionList(ws.scheme.Shem, 3), form, Change(1)),
              1u);  // to section 1, after the resistance already there
    EXPECT_EQ(mest[0].n_zap, 4);
    EXPECT_EQ(mest[1].n_zap, 8);
    EXPECT_EQ(mest[1].N_uch, 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(WriteElement, FirstInEmptyMestIsNumberOne) {
    Workspace ws = Scheme();
    ws.scheme.Mest.rows.clear();
    FakeUserInterface ui;
    ASSERT_EQ(WriteElement(ws, ui, *FindKind(78), FillSectionList(ws.scheme.Shem, 1), Form(1, 0, 0),
                           Add(7)),
              0u);
    EXPECT_EQ(ws.scheme.Mest.rows[0].n_zap, 1);
    EXPECT_EQ(ws.scheme.Mest.rows[0].eps, 0.6);
}

TEST(WriteElement, RefusalsWriteNothing) {
    const std::string forgotSection =
        "|Вы забыли выбрать участок, на который устанавливаете местное сопротивление !|";
    struct Case {
        const char* what;
        ElementForm form;
        std::string message;
    } cases[] = {
        {"forgotten diameter", Form(1, 0, 250), "|Вы забыли ввести диаметр шахты|"},
        {"typed, negative", Form(1, 0, 0, true, -0.5),
         "|Коэф местного сопротивления|не может быть отрицательным|"},
        {"no section", Form(7, 500, 250), forgotSection},
    };
    for (const auto& c : cases) {
        Workspace ws = Scheme();
        const auto before = ws.scheme.Mest.rows.size();
        FakeUserInterface ui;
        EXPECT_FALSE(
            WriteElement(ws, ui, *FindKind(1), FillSectionList(ws.scheme.Shem, 1), c.form, Add()))
            << c.what;
        EXPECT_EQ(ui.OnlyText(), c.message) << c.what;
        if (!ui.boxes.empty()) {
            EXPECT_EQ(ui.boxes[0].caption, "Внимание");
        }
        EXPECT_EQ(ws.scheme.Mest.rows.size(), before);
        EXPECT_FALSE(ws.state.schemeModified);
    }
}

// A calculated tee or node fitting shows its computed coefficients greyed; they are often
// negative and are not the user's input, so "Записать" takes the record again unchanged.
TEST(WriteElement, ComputedNegativeCoefficientsAreNotChecked) {
    for (int code : {28, 69}) {
        const KindDescriptor& kind = *FindKind(code);
        Workspace ws = Scheme();
        ws.scheme.Shem.rows[0].N_pred = "3,5";
        MestRecord m = testing::Element(1, code).Numbered(9);
        m.ns = 1, m.np = 3, m.no = 5;
        m.eps = m.eps_s = -0.8, m.eps_p = -0.5;
        ws.scheme.Mest.rows.push_back(m);
        const std::size_t current = ws.scheme.Mest.rows.size() - 1;
        ElementForm form{ChangeElementDialog(kind, m).entry, {Item(1), Item(3), Item(5)}};
        FakeUserInterface ui;
        EXPECT_TRUE(
            WriteElement(ws, ui, kind, FillSectionList(ws.scheme.Shem, 1), form, Change(current)))
            << code << ui.OnlyText();
        // Typed, the same values are refused.
        form.entry.ready = true;
        EXPECT_FALSE(
            WriteElement(ws, ui, kind, FillSectionList(ws.scheme.Shem, 1), form, Change(current)))
            << code;
        EXPECT_EQ(ui.OnlyText(), "|Коэф местного сопротивления|не может быть отрицательным|");
    }
}

// A tee or node fitting whose passage and branch are not both named in the trunk's list is
// asked about, naming the one that does not meet (or both); "Отмена" writes nothing,
// "Записать" writes it as it is.
TEST(WriteElement, TeeWhoseSectionsDoNotMeetIsAskedAbout) {
    const std::pair<const char*, std::string> asked[] = {
        {"3",  // the branch joins elsewhere
         "|Участок-ответвление № 5|не указан как предыдущий у участка-ствола № 1:|он не "
         "сходится с ним в одном узле.|Записать с этими номерами участков ?|"},
        {"5,7",
         "|Участок-проход № 3|не указан как предыдущий у участка-ствола № 1:|он не сходится с "
         "ним в одном узле.|Записать с этими номерами участков ?|"},
        {"7",
         "|Участок-проход № 3 и участок-ответвление № 5|не указаны как предыдущие у "
         "участка-ствола № 1:|они не сходятся с ним в одном узле.|Записать с этими номерами "
         "участков ?|"}};
    for (int code : {28, 69}) {
        const KindDescriptor& kind = *FindKind(code);
        ElementForm form;
        form.sectionIndex = {Item(1), Item(3), Item(5)};
        for (const char* list : {"3,5", "5,3,7"}) {
            Workspace ws = Scheme();
            ws.scheme.Shem.rows[0].N_pred = list;
            FakeUserInterface ui;
            EXPECT_TRUE(WriteElement(ws, ui, kind, FillSectionList(ws.scheme.Shem, 1), form, Add()))
                << code << " " << list;
            EXPECT_TRUE(ui.boxes.empty()) << code << " " << list;
        }
        for (const auto& [list, question] : asked) {
            Workspace ws = Scheme();
            ws.scheme.Shem.rows[0].N_pred = list;
            const auto before = ws.scheme.Mest.rows.size();
            FakeUserInterface ui;
            ui.answers = {2};
            EXPECT_FALSE(
                WriteElement(ws, ui, kind, FillSectionList(ws.scheme.Shem, 1), form, Add()));
            EXPECT_EQ(ui.OnlyText(), question) << code << " " << list;
            EXPECT_EQ(ui.boxes[0].buttons, button::kWriteOrCancel);
            EXPECT_EQ(ws.scheme.Mest.rows.size(), before);
            ui.answers = {1};
            const auto written =
                WriteElement(ws, ui, kind, FillSectionList(ws.scheme.Shem, 1), form, Add());
            ASSERT_TRUE(written) << code;
            const MestRecord& m = ws.scheme.Mest.rows[*written];
            EXPECT_EQ(std::tuple(m.ns, m.np, m.no), std::tuple(1, 3, 5));
        }
    }
}

// An input beyond what its kind's descriptor allows on the section (an opening larger than
// the duct, an orifice wider than it, a load beyond the table) is asked about; the limit
// itself, an unsized section and a typed coefficient are not.
TEST(ImplausibleInput, LimitsOfTheKinds) {
    const ShemRecord round = testing::Section(3).Round(125);  // 12265.6 mm2
    const ShemRecord rect = testing::Section(3).Rect(300, 200);
    const ShemRecord unsized = testing::Section(3).Round();
    auto ask = [](const std::string& what, const std::string& limit) {
        return "|Значение \"" + what + "|" + limit + ".|Записать это значение ?|";
    };
    const std::string tableEnd = ":|за ним берется значение конца таблицы";
    struct Case {
        int code;
        double MestRecord::*field;
        double value;
        const ShemRecord* section;
        std::string question;  // empty: none
    } cases[] = {
        {39, &MestRecord::A, 99999999, &round,
         ask("Площадь отверстий Fo (мм2)\" = 99999999",
             "больше площади сечения участка № 3 (12266 мм2)")},
        {39, &MestRecord::A, 12265, &round, ""},
        {39, &MestRecord::A, 99999999, &unsized, ""},
        {39, &MestRecord::A, 99999999, nullptr, ""},
        // Side openings may pass the duct's area as far as their table goes.
        {44, &MestRecord::A, 108001, &rect,
         ask("Площадь отверстия Fo (мм2)\" = 108001",
             "больше 1.8 площади сечения участка № 3 (108000 мм2)")},
        {44, &MestRecord::A, 108000, &rect, ""},
        {42, &MestRecord::A, 60001, &rect,
         ask("Сечение отверстия Fo (мм2)\" = 60001",
             "больше площади сечения участка № 3 (60000 мм2)")},
        {63, &MestRecord::D, 126, &round,
         ask("Диаметр отверстия диафрагмы do (мм)\" = 126",
             "больше диаметра участка № 3 (125 мм)")},
        {63, &MestRecord::D, 125, &round, ""},
        {64, &MestRecord::D, 500, &round,
         ask("Диаметр диафрагмы d2 (мм)\" = 500", "больше диаметра участка № 3 (125 мм)")},
        {64, &MestRecord::D, 250, &rect,
         ask("Диаметр диафрагмы d2 (мм)\" = 250", "больше меньшей стороны участка № 3 (200 мм)")},
        {77, &MestRecord::B, 10000, nullptr,
         ask("Расход воздуха на 1м2 фильтрующей ткани, qm (м3/час)\" = 10000",
             "больше последнего значения таблицы (5000 м3/ч)" + tableEnd)},
        {77, &MestRecord::B, 5000, &round, ""},
        {66, &MestRecord::B, 150.5, &round,
         ask("Расход воздуха на 1м2 фильтрующей ткани, qm (м3/час)\" = 150.5",
             "больше последнего значения таблицы (150 м3/ч)" + tableEnd)},
        {1, &MestRecord::D, 99999999, &round, ""},  // a kind without limits
    };
    for (const auto& c : cases) {
        const KindDescriptor& kind = *FindKind(c.code);
        ElementEntry entry;
        entry.record.*c.field = c.value;
        EXPECT_EQ(ImplausibleInput(kind, entry, c.section).value_or(""), c.question)
            << c.code << " " << c.value;
        entry.ready = true;  // the inputs are not used
        EXPECT_FALSE(ImplausibleInput(kind, entry, c.section)) << c.code;
    }
}

// "Записать" asks; "Отмена" writes nothing, "Записать" writes the value as typed.
TEST(WriteElement, ImplausibleInputIsAskedAbout) {
    Workspace ws = Scheme();
    ws.scheme.Shem.rows[0].D = 125;
    const KindDescriptor& orifice = *FindKind(63);
    const auto before = ws.scheme.Mest.rows.size();
    FakeUserInterface ui;
    ui.answers = {2, 1};
    const auto sections = FillSectionList(ws.scheme.Shem, 1);
    EXPECT_FALSE(WriteElement(ws, ui, orifice, sections, Form(1, 160, 0), Add()));
    EXPECT_EQ(ws.scheme.Mest.rows.size(), before);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].buttons, button::kWriteOrCancel);
    const auto written = WriteElement(ws, ui, orifice, sections, Form(1, 160, 0), Add());
    ASSERT_TRUE(written);
    EXPECT_EQ(ws.scheme.Mest.rows[*written].D, 160);
    EXPECT_EQ(ui.boxes.size(), 2u);
}

// Every input of every kind is refused below 0 and every angle above 180 degrees, whether or
// not the coefficient is typed, before the kind's own checks; the limits themselves pass.
TEST(WriteElement, InputsOutsideTheirPhysicalRange) {
    int angles = 0;
    for (int code : Kinds().Codes()) {
        const KindDescriptor& kind = *FindKind(code);
        for (const InputField& in : kind.inputs) {
            const bool angle = std::string_view(in.unit) == "град.";
            angles += angle;
            auto check = [&](double value) {
                MestRecord record;
                record.*in.field = value;
                return CheckInputRanges(kind, record);
            };
            const std::string what = std::to_string(code) + " " + in.label;
            const auto negative = check(-1);
            ASSERT_TRUE(negative) << what;
            EXPECT_TRUE(negative->ends_with("|не может быть отрицательным !")) << what;
            EXPECT_FALSE(check(0)) << what;
            EXPECT_EQ(check(181).has_value(), angle) << what;
            EXPECT_FALSE(check(angle ? 180 : 1e6)) << what;
        }
    }
    EXPECT_GE(angles, 6);  // the bends, the louvres, the cones

    // Through "Записать": the typed coefficient does not lift the range, and the text names
    // the field as the dialog shows it, on one line.
    Workspace ws = Scheme();
    FakeUserInterface ui;
    ElementForm bend;
    bend.entry.record.alf = 200;
    bend.entry.ready = true;
    bend.entry.typed[0] = 0.5;
    bend.sectionIndex[0] = Item(1);
    EXPECT_FALSE(
        WriteElement(ws, ui, *FindKind(7), FillSectionList(ws.scheme.Shem, 1), bend, Add()));
    EXPECT_EQ(ui.OnlyText(),
              "|Значение \"Угол поворота колена alf (град)\"|не может быть больше 180 !|");
    EXPECT_EQ(ws.scheme.Mest.rows.size(), 2u);
    ui.boxes.clear();
    EXPECT_FALSE(WriteElement(ws, ui, *FindKind(1), FillSectionList(ws.scheme.Shem, 1),
                              Form(1, -500, 250), Add()));
    EXPECT_EQ(ui.OnlyText(), "|Значение \"Диаметр шахты d (мм)\"|не может быть отрицательным !|");
}

TEST(WriteElement, TypedCoefficientWithoutParameters) {
    Workspace ws = Scheme();
    FakeUserInterface ui;
    const auto at = WriteElement(ws, ui, *FindKind(1), FillSectionList(ws.scheme.Shem, 1),
                                 Form(1, 0, 0, true, 2.5), Add());
    ASSERT_TRUE(at);
    const MestRecord& m = ws.scheme.Mest.rows[*at];
    EXPECT_TRUE(m.ne_raschet);
    EXPECT_EQ(m.eps, 2.5);

    // A later calculation takes it with its line.
    MestRecord record = m;
    ReportStream report;
    report.StartReportStream();
    EpsilonContext ctx{&report};
    EXPECT_EQ(EpsilonOf(*FindKind(1), record, ctx), 2.5);
    EXPECT_EQ(Lines(report).back().second, "Принято пользователем eps=2.500");
}

TEST(WriteElement, UntickingStoresTheComputedCoefficient) {
    Workspace ws = Scheme();
    ws.scheme.Mest.rows[1].ne_raschet = true;
    ws.scheme.Mest.rows[1].eps = 3;
    const KindDescriptor& kind = *FindKind(2);
    ElementDialog dialog = ChangeElementDialog(kind, ws.scheme.Mest.rows[1]);
    EXPECT_TRUE(dialog.entry.ready);
    EXPECT_TRUE(dialog.typedEnabled);
    EXPECT_EQ(dialog.entry.typed[0], 3);
    dialog.entry.ready = false;  // the typed value stays in its disabled input
    FakeUserInterface ui;
    const auto at = WriteElement(ws, ui, kind, FillSectionList(ws.scheme.Shem, 5),
                                 {dialog.entry, {Item(5), -1, -1}}, Change(1));
    ASSERT_EQ(at, 1u);
    EXPECT_FALSE(ws.scheme.Mest.rows[1].ne_raschet);
    EXPECT_EQ(ws.scheme.Mest.rows[1].eps, 1.4);
    EXPECT_EQ(ws.scheme.Mest.rows.size(), 2u);
}

TEST(WriteElement, ShapeOfTheSection) {
    KindDescriptor roundOnly;
    roundOnly.code = 7;
    roundOnly.epsilon = [](const KindDescriptor&, MestRecord&, EpsilonContext&) -> long double {
        return 0.5;
    };
    struct Case {
        std::int32_t section;
        bool written;
    } cases[] = {{3, false}, {1, true}};
    for (const auto& c : cases) {
        Workspace ws = Scheme();
        FakeUserInterface ui;
        const auto at = WriteElement(ws, ui, roundOnly, FillSectionList(ws.scheme.Shem, 1),
                                     Form(c.section, 0, 0), Add(9));
        EXPECT_EQ(at.has_value(), c.written) << c.section;
        EXPECT_EQ(ui.OnlyText(),
                  c.written ? ""
                            : "|Это местное сопротивление предназначено|для участков круглого "
                              "сечения !|");
    }
}

TEST(WriteElement, TeeSections) {
    KindDescriptor tee;
    tee.code = 30;
    tee.layout = KindLayout::Tee;
    tee.epsilon = [](const KindDescriptor&, MestRecord&, EpsilonContext&) -> long double {
        ADD_FAILURE() << "a tee computes only in a calculation";
        return 0;
    };
    struct Case {
        std::array<int, 3> index;
        std::string message;
    } cases[] = {
        {{-1, 1, 2}, "|Вы забыли ввести номер участка-ствол !|"},
        {{0, -1, 2}, "|Вы забыли ввести номер участка-проход !|"},
        {{0, 1, -1}, "|Вы забыли ввести номер участка-ответвление !|"},
        {{0, 1, 0},
         "|Номера участков ствол-проход-ответвление|для тройника должны быть разными !|"},
        {{2, 0, 1}, ""},
    };
    for (const auto& c : cases) {
        Workspace ws = Scheme();
        ws.scheme.Shem.rows[2].N_pred = "1,3";  // the trunk 5 joins 1 and 3
        FakeUserInterface ui;
        ElementForm form;
        form.entry.ready = true;
        form.entry.typed = {0.1, 0.2, 0.3};
        form.sectionIndex = c.index;
        const auto at = WriteElement(ws, ui, tee, FillSectionList(ws.scheme.Shem, 0), form, Add());
        EXPECT_EQ(ui.OnlyText(), c.message);
        if (!c.message.empty()) continue;
        ASSERT_TRUE(at);
        const MestRecord& m = ws.scheme.Mest.rows[*at];
        EXPECT_EQ(m.N_uch, 5);
        EXPECT_EQ((std::array<std::int32_t, 3>{m.ns, m.np, m.no}),
                  (std::array<std::int32_t, 3>{5, 1, 3}));
        EXPECT_EQ((std::array<double, 3>{m.eps_s, m.eps_p, m.eps_o}),
                  (std::array<double, 3>{0.1, 0.2, 0.3}));
    }
}

TEST(ElementDialog, OpeningValues) {
    KindDescriptor branch;  // a node fitting that sits on its branch section
    branch.code = 69;
    branch.layout = KindLayout::Node;
    branch.hostCombo = 2;
    const ElementDialog nodeAdd = AddElementDialog(branch, 5);
    EXPECT_EQ(
        std::vector<std::string>(nodeAdd.sectionCaptions.begin(), nodeAdd.sectionCaptions.end()),
        (std::vector<std::string>{
            "Участок - ствол :", "Участок - проход :", "Участок - ответвление :"}));
    EXPECT_EQ(nodeAdd.preselect, (std::array<std::int32_t, 3>{0, 0, 5}));

    const KindDescriptor& shaft = *FindKind(5);
    const ElementDialog add = AddElementDialog(shaft, 3);
    EXPECT_EQ(add.mode, DialogMode::Add);
    EXPECT_EQ(add.preselect, (std::array<std::int32_t, 3>{3, 0, 0}));
    EXPECT_EQ(InputValues(shaft, add.entry.record), (std::vector<double>{0, 0, 0}));
    EXPECT_FALSE(add.entry.ready);
    EXPECT_FALSE(add.typedEnabled);
    EXPECT_STREQ(add.readyCaption, "Ввод готового eps");
    EXPECT_TRUE(add.moreButton);

    MestRecord m;
    m.N_uch = 4;
    m.B = 600;
    m.h = 300;
    m.alf = 40;
    m.eps = 0.75;
    const ElementDialog change = ChangeElementDialog(shaft, m);
    EXPECT_EQ(change.mode, DialogMode::Change);
    EXPECT_EQ(change.preselect[0], 4);
    EXPECT_EQ(InputValues(shaft, change.entry.record), (std::vector<double>{600, 300, 40}));
    EXPECT_EQ(change.entry.typed[0], 0.75);
    EXPECT_FALSE(change.typedEnabled);
}

TEST(ElementDialog, ChoicesStartAtTheFirstItemAndRoundTrip) {
    KindDescriptor k;  // an angle combo box on a number field, a radio group on ns
    k.code = 77;
    k.choices = {
        {.label = "Угол",
         .look = ChoiceLook::Combo,
         .name = "ComboBox4",
         .field = &MestRecord::alf,
         .items = {"20", "35"},
         .values = {20, 35}},
        {.label = "Ткань",
         .name = "RadioGroup1",
         .intField = &MestRecord::ns,
         .items = {"a", "b", "c"},
         .values = {0, 1, 2}},
    };
    const ElementDialog add = AddElementDialog(k, 3);
    EXPECT_EQ(add.entry.record.alf, 20);  // a new record holds the first item, not a 0
    EXPECT_EQ(ChoiceIndexes(k, add.entry.record), (std::vector<int>{0, 0}));

    MestRecord m;
    StoreChoices(k, std::vector<int>{1, 2}, m);
    EXPECT_EQ(m.alf, 35);
    EXPECT_EQ(m.ns, 2);
    EXPECT_EQ(ChoiceIndexes(k, ChangeElementDialog(k, m).entry.record), (std::vector<int>{1, 2}));
    m.alf = 27;  // a value no item has (an imported file) shows the first item
    StoreChoices(k, std::vector<int>{-1, 7}, m);  // no selection changes nothing
    EXPECT_EQ(ChoiceIndexes(k, m), (std::vector<int>{0, 2}));
}

TEST(ElementDialog, WhatItShowsByKind) {
    using Texts = std::vector<std::string>;
    auto texts = [](const std::vector<const char*>& v) { return Texts(v.begin(), v.end()); };
    struct Case {
        const KindDescriptor* kind;
        std::string heading;  // trimmed
        Texts sections;
        std::string fixedLabel;
        bool readyBox;
        Texts typed;
        bool focusOnSection, moreButton;
        int ownSection = -1;  // the section box whose caption is red
    } cases[] = {
        {FindKind(5), "Приточная шахта прямоугольная с 4-мя жалюзийными решетками",
         Texts{"Установить на участке:"}, "", true, Texts{"eps="}, false, true},
        {FindKind(4), "Приточная шахта с зонтом прямоугольная(сер.4.904-12)",
         Texts{"Установить на участке:"}, "Коэф.местного сопротивления eps=1.25", true,
         Texts{"eps="}, false, true},
        {FindKind(68), "Потеря давления на участке", Texts{"Установить на участке:"}, "", false,
         Texts{"Потеря давления (Па)"}, false, false},
        {FindKind(30), "Тройник штанообразный вытяжной",
         Texts{"Участок - ствол :", "Участок - проход :", "Участок - ответвление :"}, "", true,
         Texts{"Участок - ствол                  eps_s:", "Участок - проход               eps_p:",
               "Участок - ответвление  eps_o :"},
         true, true, 0},
        {FindKind(71),
         "Ответвление узла (тройник, крестовина) прямоугольного сечения в режиме вытяжки",
         Texts{"Участок - ствол :", "Участок - проход :", "Участок - ответвление :"}, "", true,
         Texts{"eps="}, true, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind->code);
        const ElementDialog d = AddElementDialog(*c.kind, 1);
        EXPECT_EQ(d.heading, c.heading);
        EXPECT_EQ(texts(d.sectionCaptions), c.sections);
        EXPECT_EQ(d.fixedLabel, c.fixedLabel);
        EXPECT_EQ(d.readyCaption != nullptr, c.readyBox);
        EXPECT_EQ(texts(d.typedLabels), c.typed);
        EXPECT_EQ(d.focusOnSection, c.focusOnSection);
        EXPECT_EQ(d.moreButton, c.moreButton);
        EXPECT_EQ(d.ownSection, c.ownSection);
        EXPECT_EQ(d.sectionsTitle != nullptr, c.ownSection >= 0);
        EXPECT_EQ(d.preselect[static_cast<std::size_t>(std::max(c.ownSection, 0))], 1);
    }
}

// The panel has five lines, whatever a kind asks of it; the result keeps the last one.
TEST(ElementPanel, ManyInputsKeepToFiveLines) {
    KindDescriptor kind;
    for (const char* name : {"a=", "b=", "c=", "d=", "e=", "f="})
        kind.inputs.push_back(
            {.label = name, .field = &MestRecord::l, .unit = "мм", .panel = name});
    MestRecord m;
    m.l = 5;
    m.eps = 0.25;
    const PanelLines lines = PanelOfInputs(kind, m);
    EXPECT_EQ(lines, (PanelLines{"a=5 (мм)", "b=5 (мм)", "c=5 (мм)", "d=5 (мм)",
                                 "Коэф местного сопротивления eps= 0.250"}));
    kind.inputs.resize(4);
    EXPECT_EQ(PanelOfInputs(kind, m).back(), "Коэф местного сопротивления eps= 0.250");
}

TEST(ElementPanel, EmptyMestAndCodesWithoutKind) {
    Table<MestRecord> mest;
    const ElementPanel empty = ShowElementPanel(mest, 0);
    EXPECT_EQ(empty.picture, "");
    EXPECT_EQ(empty.lines, (std::array<std::string, 5>{}));

    MestRecord later;  // a code no kind has (a damaged or newer file)
    later.cod = 33;
    later.eps = 1;
    mest.rows.push_back(later);
    const ElementPanel panel = ShowElementPanel(mest, 0);
    EXPECT_EQ(panel.picture, "");
    EXPECT_EQ(panel.lines, (std::array<std::string, 5>{}));
    EXPECT_EQ(DescribeElement(later, true), "");
}

}  // namespace
}  // namespace kvilon
