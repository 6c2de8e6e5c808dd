/*
 * Tests the shaft kinds 1 to 6 and the deflector 78. It checks their texts, printed tables, table
 * coefficients with clamping and interpolation, trace lines, input checks, writing into a
 * workspace, and the description and panel. Shaft fills a record from the sizes, and Epsilon runs
 * EpsilonOf with a context that is given only the report. Epsilon returns the coefficient with
 * every report line, marking those of band "str0" with "@". The fixed kinds 2, 3, 4 and 78 need no
 * sizes at all.
 */
#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "resistances/element_write.hpp"
#include "resistances/framework.hpp"

namespace kvilon {
namespace {

// d, h, b and alf go to D, h, B and alf; kind 5 uses h as the grille height and B as its width.
MestRecord Shaft(int code, double d, double h, double b = 0, double alf = 0) {
    MestRecord m;
    m.cod = code;
    m.D = d;
    m.h = h;
    m.B = b;
    m.alf = alf;
    return m;
}

struct Traced {
    long double eps;
    std::vector<std::string> lines;  // band "str0" lines marked with a leading "@"
};

Traced Epsilon(MestRecord m) {
    ReportStream report;
    report.StartReportStream();
    // Only the report member is set; the tables here read nothing but the record's own sizes.
    EpsilonContext ctx{&report};
    Traced t{EpsilonOf(*FindKind(m.cod), m, ctx), {}};
    for (const auto& r : report.Records())
        t.lines.push_back((r.Band() == "str0" ? "@" : "") + std::string(r.Cell(0)));
    return t;
}

TEST(Shafts, Texts) {
    // Quirks of the system's texts.
    EXPECT_STREQ(FindKind(4)->heading, " Приточная шахта с зонтом прямоугольная(сер.4.904-12)");
    EXPECT_STREQ(FindKind(1)->inputs[1].label, "Расстояние от шахты  до зонта h (мм):");
    EXPECT_EQ(FindKind(3)->tableText,
              (std::vector<std::string>{"Шахта приточная с зонтом квадратная(сер.4.904-12)", "",
                                        "  eps=1.4"}));
    EXPECT_EQ(FindKind(78)->tableText,
              (std::vector<std::string>{"Дефлектор ЦАГИ в безветренную погоду", "  eps=0.6"}));
    // The label of a fixed kind carries its value, 1.25 for kind 4.
    EXPECT_EQ(FixedEpsLabel(*FindKind(4)), "Коэф.местного сопротивления eps=1.25");
}

// The tables are printed from their numbers; these are the lines the reports show.
TEST(Shafts, TableTexts) {
    using Lines = std::vector<std::string>;
    // Table 1 prints its last key as ">=1", and table 6 adds a legend after its closing rule.
    EXPECT_EQ(TableLines(*FindKind(1)),
              (Lines{
                  "<Таблица 1> Приточная шахта с зонтом",
                  "[7] таб. 12.23 стр. 266",
                  "-----------------------------------------------------------------",
                  " h/d |  0.1   0.2   0.3   0.4   0.5   0.6   0.7   0.8   0.9   >=1",
                  "-----------------------------------------------------------------",
                  " eps | 2.63  1.83  1.53  1.39  1.31  1.19  1.15  1.08  1.07  1.05",
                  "-----------------------------------------------------------------",
              }));
    EXPECT_EQ(TableLines(*FindKind(6)),
              (Lines{
                  "<Таблица 6> Вытяжная шахта с зонтом",
                  "[7] таб. 12.27 стр. 267",
                  "-----------------------------------------------------------------",
                  " h/d |  0.1   0.2  0.25   0.3  0.35   0.4   0.5   0.6   0.8   1.0",
                  "-----------------------------------------------------------------",
                  " eps |  4.0   2.3   1.9   1.6   1.4   1.3  1.15   1.1   1.0   1.0",
                  "-----------------------------------------------------------------",
                  "     h - расстояние от шахты до зонта,м",
                  "     d - диаметр шахты,м2",
              }));
    EXPECT_EQ(TableLines(*FindKind(5)),
              (Lines{
                  "<Таблица 5> Приточная шахта прямоугольная с 4-мя жалюзийными решетками ",
                  "[1] таб. 1-7 стр. 27",
                  "--------------------------",
                  "  alf  |       b/h        ",
                  "       |  0.5   1.0   1.5 ",
                  "--------------------------",
                  "   30  |  6.0   3.6   2.5 ",
                  "   45  | 21.5  13.7   3.8 ",
                  "--------------------------",
                  "alf - угол расположения жалюзи",
                  "b - ширина решетки",
                  "h - высота решетки",
              }));
}

TEST(Shafts, Coefficients) {
    struct Case {
        MestRecord m;
        double eps;
    } cases[] = {
        {Shaft(1, 500, 250), 1.31},
        {Shaft(1, 500, 25), 2.63},  // h/d 0.05 as 0.1
        {Shaft(1, 500, 500), 1.05},
        {Shaft(1, 0, 500), 2.63},  // no d: h/d 0
        {Shaft(6, 400, 130), 1.5},
        {Shaft(6, 400, 20), 4.0},
        {Shaft(6, 400, 400), 1.0},
        {Shaft(6, 500, 150), 1.6},
        {Shaft(5, 0, 600, 600, 40), 3.6 + (13.7 - 3.6) * 10 / 15},
        {Shaft(5, 0, 600, 600, 20), 3.6},   // alf as 30
        {Shaft(5, 0, 600, 600, 60), 13.7},  // alf as 45
        {Shaft(5, 0, 600, 150, 30), 6.0},   // b/h as 0.5
        {Shaft(5, 0, 600, 1200, 45), 3.8},  // b/h as 1.5
        {Shaft(5, 0, 400, 500, 30), 3.05},  // b/h 1.25
        {Shaft(5, 0, 0, 600, 30), 6.0},     // no h: b/h 0
        {Shaft(2, 0, 0), 1.4},
        {Shaft(3, 0, 0), 1.4},
        {Shaft(4, 0, 0), 1.25},
        {Shaft(78, 0, 0), 0.6},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(Epsilon(c.m).eps), c.eps, 1e-9)
            << c.m.cod << " d=" << c.m.D << " h=" << c.m.h << " b=" << c.m.B << " alf=" << c.m.alf;
}

TEST(Shafts, TraceLines) {
    using Lines = std::vector<std::string>;
    // The hood trace prints h and d as whole numbers with a thousands separator. The grille trace
    // prints h and alf with three decimals but b without.
    EXPECT_EQ(Epsilon(Shaft(1, 1500, 750)).lines,
              (Lines{"@Расчет местн.сопротивления ведется по таблице: <Таблица 1> Приточная шахта "
                     "с зонтом",
                     "Найду eps для h=750 и d=1`500", "eps=1.310"}));
    EXPECT_EQ(Epsilon(Shaft(6, 400, 130)).lines,
              (Lines{"@Расчет местн.сопротивления ведется по таблице: <Таблица 6> Вытяжная шахта с "
                     "зонтом",
                     "Найду eps для h=130 d=400", "eps=1.500"}));
    EXPECT_EQ(Epsilon(Shaft(5, 0, 600, 600, 40)).lines,
              (Lines{"@Расчет местн.сопротивления ведется по таблице: <Таблица 5> Приточная шахта "
                     "прямоугольная с 4-мя жалюзийными решетками ",
                     "Найду eps для b=600 h=600.000 alf=40.000", "eps=10.333"}));
    // Every fixed kind starts with this text, whether the value is computed or typed; only the
    // last line differs.
    const Lines fixedText = {"", "@Шахта приточная с зонтом круглая(сер.4.904-12)", "@",
                             "@  eps=1.4", ""};
    Lines computed = fixedText;
    computed.push_back("eps=1.400");
    EXPECT_EQ(Epsilon(Shaft(2, 0, 0)).lines, computed);

    MestRecord typed = Shaft(2, 0, 0);
    typed.ne_raschet = true;
    typed.eps = 2;
    Lines taken = fixedText;
    taken.push_back("Принято пользователем eps=2.000");
    EXPECT_EQ(Epsilon(typed).lines, taken);
    EXPECT_EQ(Epsilon(typed).eps, 2);

    MestRecord typedHood = Shaft(1, 500, 250);
    typedHood.ne_raschet = true;
    typedHood.eps = 0.9;
    EXPECT_EQ(Epsilon(typedHood).lines.back(), "Принято пользователем eps=0.900");
    // Unlike kind 1, kind 6 prints nothing for a typed value, yet still returns it.
    typedHood.cod = 6;  // the exhaust shaft takes it without a word
    const Traced exhaust = Epsilon(typedHood);
    EXPECT_EQ(exhaust.eps, static_cast<long double>(0.9));
    EXPECT_TRUE(exhaust.lines.empty());
}

// Missing sizes are excused once the value is typed, but h/d above 1 is rejected even then. Kind 6
// with d = 0 gives no ratio and passes, and h/d exactly 1 passes. An angle of 90 is rejected only
// when computed, and a negative value only when typed.
TEST(Shafts, Checks) {
    struct Case {
        int code;
        MestRecord m;
        bool ready;
        double typed;
        const char* warning;  // null: accepted
    } cases[] = {
        {1, Shaft(1, 0, 250), false, 0, "Вы забыли ввести диаметр шахты"},
        {6, Shaft(6, 400, 0), false, 0, "Вы забыли ввести расстояние|от шахты до зонта"},
        {1, Shaft(1, 0, 0), true, 1, nullptr},
        {1, Shaft(1, 500, 250), true, -0.5,
         "Коэф местного сопротивления|не может быть отрицательным"},
        {1, Shaft(1, 500, 250), false, -0.5, nullptr},  // computed, not typed
        {1, Shaft(1, 500, 600), false, 0, "Отношение h/d больше 1 |Этого не можнт быть !"},
        {6, Shaft(6, 500, 600), true, 1, "Отношение h/d больше 1 |Этого не можнт быть !"},
        {6, Shaft(6, 0, 600), true, 1, nullptr},
        {1, Shaft(1, 500, 500), false, 0, nullptr},
        {5, Shaft(5, 0, 600, 0, 40), false, 0, "Вы забыли ввести ширину решетки !"},
        {5, Shaft(5, 0, 0, 600, 40), false, 0, "Вы забыли ввести высоту решетки !"},
        {5, Shaft(5, 0, 600, 600, 0), false, 0, "Вы забыли ввести угол расположения жалюзи !"},
        {5, Shaft(5, 0, 600, 600, 90), false, 0, "Угол решетки не может быть 90 град. !"},
        {5, Shaft(5, 0, 600, 600, 90), true, 2, nullptr},
        {5, Shaft(5, 0, 600, 600, 40), true, -1,
         "Коэф местного сопротивления|не может быть отрицательным"},
        {2, Shaft(2, 0, 0), true, -0.5, "Коэф местного сопротивления|не может быть отрицательным"},
        {78, Shaft(78, 0, 0), false, 0, nullptr},
    };
    for (const auto& c : cases) {
        const KindDescriptor& kind = *FindKind(c.code);
        // check takes the record, the typed flag and three typed values, of which only the first
        // is used here, and returns a warning or nothing.
        const auto warning = kind.check(kind, {c.m, c.ready, {c.typed, 0, 0}});
        if (c.warning)
            EXPECT_EQ(warning, std::string(c.warning)) << c.code;
        else
            EXPECT_FALSE(warning) << c.code << ": " << *warning;
    }
}

// Adds kind 2 twice to section 2 of a one-section scheme. The first time the coefficient is
// computed, so the fixed 1.4 is stored and ne_raschet is false. The second time the value 2 is
// typed. The returned 0 and 1 match the rows checked below.
TEST(Shafts, WriteFixedShaft) {
    Workspace ws;
    ShemRecord s;
    s.N_uch = 2;
    s.Konfig = "прям.";
    ws.scheme.Shem.rows.push_back(s);
    FakeUserInterface ui;
    const SectionList sections = FillSectionList(ws.scheme.Shem, 2);
    ElementForm form{AddElementDialog(*FindKind(2), 2).entry, {0, -1, -1}};
    ASSERT_EQ(WriteElement(ws, ui, *FindKind(2), sections, form, {DialogMode::Add, 2, 0}), 0u);
    form.entry.ready = true;
    form.entry.typed[0] = 2;
    ASSERT_EQ(WriteElement(ws, ui, *FindKind(2), sections, form, {DialogMode::Add, 2, 0}), 1u);
    const auto& mest = ws.scheme.Mest.rows;
    EXPECT_EQ(mest[0].eps, 1.4);
    EXPECT_FALSE(mest[0].ne_raschet);
    EXPECT_EQ(mest[1].eps, 2);
    EXPECT_TRUE(mest[1].ne_raschet);
    // The stored name is the kind's heading text.
    EXPECT_EQ(mest[1].name, "Шахта приточная с зонтом круглая(сер.4.904-12)");
}

// DescribeElement and ShowElementPanel take only the record; the grille's 10.3333 shows rounded to
// 10.333.
TEST(Shafts, DescriptionAndPanel) {
    MestRecord hood = Shaft(6, 1200, 300);
    hood.eps = 1.3;
    MestRecord grille = Shaft(5, 0, 600, 600, 40);
    grille.eps = 10.3333;
    MestRecord deflector = Shaft(78, 0, 0);
    deflector.eps = 0.6;
    struct Case {
        MestRecord m;
        std::string without, with;
        std::array<std::string, 5> panel;
    } cases[] = {
        {hood,
         " d=1`200 (мм) , h=300 (мм)",
         " d=1`200 (мм) , h=300 (мм), eps=1.300",
         {"Диаметр шахты d=1`200 (мм)", "Расстояние от шахты до зонта h=300 (мм)",
          "Коэф местного сопротивления eps= 1.300", "", ""}},
        {grille,
         " b=600 (мм) , h=600 (мм), alf=40 (град.)",
         " b=600 (мм) , h=600 (мм), alf=40 (град.), eps=10.333",
         {"Ширина решетки b=600 (мм)", "Высота решетки h=600 (мм)",
          "Угол расположения жалюзи alf=40 (град.)", "Коэф местного сопротивления eps= 10.333",
          ""}},
        {deflector,
         "eps=0.600",
         "eps=0.600",
         {"", "", "Коэф местного сопротивления eps= 0.600", "", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeElement(c.m, false), c.without);
        EXPECT_EQ(DescribeElement(c.m, true), c.with);
        Table<MestRecord> mest;
        mest.rows.push_back(c.m);
        const ElementPanel panel = ShowElementPanel(mest, 0);
        // Kind 6 shows picture "1", while 5 and 78 show their own codes.
        EXPECT_EQ(panel.picture, c.m.cod == 78 ? "78" : c.m.cod == 5 ? "5" : "1");
        // The deflector's description is the same with or without eps, and its panel fills only
        // the third line.
        EXPECT_EQ(panel.lines, c.panel);
    }
}

}  // namespace
}  // namespace kvilon
