// Diffusers, confusers and collectors: two-way lookups by an area ratio or l/d and the
// opening angle, the nozzle formula and the fixed collectors.

#include <gtest/gtest.h>

#include "kind_testing.hpp"

namespace kvilon {
namespace {

using namespace kvilon::testing;
using Lines = std::vector<std::string>;

// A carries fo, B carries f1 and alf the opening angle. Code 55 reuses this with alf 0.
Element Diffuser(int code, double fo, double f1, double alf) {
    return Element(1, code)
        .Set(&MestRecord::A, fo)
        .Set(&MestRecord::B, f1)
        .Set(&MestRecord::alf, alf);
}

// Always code 54; l is the cone length and D the small diameter.
Element Confuser(double l, double d, double alf) {
    return Element(1, 54).Set(&MestRecord::l, l).Set(&MestRecord::D, d).Set(&MestRecord::alf, alf);
}

// Expected values by hand from the tables (rows fo/f1 or l/d, columns alf).
TEST(Transitions, Coefficients) {
    // eps is compared to 1e-9 against the value traced from the tables. From the cases,
    // out-of-range inputs are clamped to the nearest row or column: alf 5 reads as 10, fo/f1 0.1
    // as 0.2, and a missing f1 gives fo/f1 0, read as 0.2.
    struct Case {
        const char* what;
        MestRecord m;
        double eps;
    } cases[] = {
        {"50 node", Diffuser(50, 30000, 100000, 20), 0.24},
        {"50 alf 5 as 10", Diffuser(50, 30000, 100000, 5), 0.11},
        {"50 fo/f1 0.1 as 0.2", Diffuser(50, 10000, 100000, 40), 0.69},
        {"50 between rows and columns", Diffuser(50, 35000, 100000, 22), 0.24},
        {"50 no f1: fo/f1 0 as 0.2", Diffuser(50, 30000, 0, 10), 0.14},
        {"51 beside the column 21", Diffuser(51, 20000, 100000, 20.5), 0.285},
        {"51 alf 50 as 40", Diffuser(51, 60000, 100000, 50), 0.17},
        {"52 fo/f1 0.2 and alf 35", Diffuser(52, 20000, 100000, 35), 10.9},
        {"52 between", Diffuser(52, 45000, 100000, 12.5), 1.4},
        {"53 node", Diffuser(53, 40000, 100000, 30), 0.32},
        {"53 fo/f1 0.8 as 0.6", Diffuser(53, 80000, 100000, 16), 0.05},
        {"54 l/d 0.1 as 0.2", Confuser(20, 200, 20), 0.28},
        {"54 no d: l/d 0 as 0.2", Confuser(20, 0, 20), 0.28},
        {"54 l/d 1 as 0.7", Confuser(200, 200, 30), 0.1},
        {"54 l/d 0.65", Confuser(130, 200, 10), 0.195},
        {"54 alf 50 as 40", Confuser(120, 200, 50), 0.13},
        {"55 fo/f1 0.25", Diffuser(55, 250, 1000, 0), 0.75},
        {"55 no f1", Diffuser(55, 250, 0, 0), 1},
        {"56 fixed", Element(1, 56), 0.8},
        {"57 fixed", Element(1, 57), 0.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(TraceEpsilon(c.m).eps), c.eps, 1e-9) << c.what;
}

// TraceAfterName compares the lines after the kind's name, while TraceEpsilon(...).lines is the
// whole trace. For code 55 that trace includes the "@" lines that state the formula.
TEST(Transitions, TraceLines) {
    EXPECT_EQ(
        TraceAfterName(Diffuser(50, 30000, 100000, 20)),
        (Lines{"Найду eps для fo= 30`000 (мм2), f1=100`000 (мм2), alf=20 (град.)", "eps=0.240"}));
    EXPECT_EQ(TraceAfterName(Confuser(20, 200, 20)),
              (Lines{"Найду eps для L= 20 (мм), d=200 (мм), alf=20 (град.)", "eps=0.280"}));
    EXPECT_EQ(TraceEpsilon(Diffuser(55, 250, 1000, 0)).lines,
              (Lines{"", "@Насадок(сопло) плавно сужающийся", "@       eps=1-f0/f1",
                     "@       f1 - большое сечение", "@       fo - малое сечение", "",
                     "Найду eps для fo= 250 (мм2), f1=1`000 (мм2)", "eps=1-(fo/f1)= 0.750"}));
    EXPECT_EQ(TraceEpsilon(Element(1, 56)).lines,
              (Lines{"", "@Горизонтальный сборник(коллектор) на входе(только для аспирации)",
                     "@   eps=0.8", "", "eps=0.800"}));
    // The outlet collector writes a blank after "eps=".
    EXPECT_EQ(TraceEpsilon(Element(1, 57)).lines.back(), "eps= 0.500");
    // A typed coefficient is returned as given and is reported as taken from the user.
    const Traced typed = TraceEpsilon(Element(1, 57).Ready(0.7));
    EXPECT_EQ(typed.eps, static_cast<long double>(0.7));
    EXPECT_EQ(typed.lines.back(), "Принято пользователем eps=0.700");
}

// From the entries: missing inputs are reported first, and an oversized small section is reported
// before the angle. The first 45-degree diffuser gets smallAbove, not wide. Angles up to 40 pass
// and 41 or 45 fail; equal sections pass for code 55.
TEST(Transitions, Checks) {
    const std::string smallAbove = "Малое сечение не может быть больше|большого сечения !";
    const std::string wide = "Угол раскрытия не может быть| больше 40 град. !";
    ExpectChecks({
        {Diffuser(50, 0, 100000, 20), false, 0, "Вы забыли ввести площадь|малого сечения !"},
        {Diffuser(51, 30000, 0, 20), false, 0, "Вы забыли ввести площадь|большого сечения"},
        {Diffuser(53, 30000, 100000, 0), false, 0, "Вы забыли ввести угол раскрытия"},
        {Diffuser(50, 300000, 100000, 45), false, 0, smallAbove},
        {Diffuser(50, 30000, 100000, 45), false, 0, wide},
        {Diffuser(52, 30000, 100000, 35), false, 0, std::nullopt},
        {Diffuser(52, 30000, 100000, 41), false, 0, wide},
        {Diffuser(50, 30000, 100000, 40), false, 0, std::nullopt},
        // A typed coefficient lifts every check, and none looks at it.
        {Diffuser(50, 300000, 100000, 45), true, 1, std::nullopt},
        {Diffuser(50, 30000, 100000, 20), false, -1, std::nullopt},
        {Confuser(0, 200, 20), false, 0, "Вы забыли ввести длину|конусной части !"},
        {Confuser(20, 0, 20), false, 0, "Вы забыли ввести диаметр|малого сечения"},
        {Confuser(20, 200, 0), false, 0, "Вы забыли ввести угол раскрытия"},
        {Confuser(20, 200, 41), false, 0, wide},
        {Confuser(20, 200, 41), true, 0, std::nullopt},
        {Diffuser(55, 0, 1000, 0), false, 0, "Вы забыли ввести площадь|малого сечения !"},
        {Diffuser(55, 250, 0, 0), false, 0, "Вы забыли ввести площадь|большого сечения"},
        {Diffuser(55, 1000, 250, 0), false, 0, smallAbove},
        {Diffuser(55, 1000, 1000, 0), false, 0, std::nullopt},
        {Element(1, 56), true, -1, kNegativeTyped},
        {Element(1, 57), false, 0, std::nullopt},
    });
}

// Each expectation gives the description without eps, the description with eps and the five panel
// lines. Code 55 has no angle, so eps moves up a line; code 57 shows only eps.
TEST(Transitions, DescriptionsAndPanels) {
    const std::string eps = "Коэф местного сопротивления eps= 0.240";
    const std::string angle = "угол раскрытия пирамиды alf= 20 (град.)";
    ExpectShown(Diffuser(50, 30000, 100000, 20).Set(&MestRecord::eps, 0.24),
                {" fo=30`000 (мм2),  f1=100`000 (мм2), alf=20 (град.)",
                 " fo=30`000 (мм2),  f1=100`000 (мм2), alf=20 (град.), eps=0.240",
                 {"Площадь малого сечения fo= 30`000 (мм2)",
                  "Площадь большого сечения f1= 100`000 (мм2)", angle, eps, ""}});
    ExpectShown(Confuser(20, 200, 20).Set(&MestRecord::eps, 0.24),
                {" l=20 (мм),  d=200 (мм), alf=20 (град.)",
                 " l=20 (мм),  d=200 (мм), alf=20 (град.), eps=0.240",
                 {"Длина конусной части L= 20 (мм)", "Диаметр малого сечения d= 200 (мм)", angle,
                  eps, ""}});
    ExpectShown(Diffuser(55, 250, 1000, 0).Set(&MestRecord::eps, 0.24),
                {" fo=250 (мм2),  f1=1`000 (мм2)",
                 " fo=250 (мм2),  f1=1`000 (мм2), eps=0.240",
                 {"Площадь малого сечения fo= 250 (мм2)",
                  "Площадь большого сечения f1= 1`000 (мм2)", eps, "", ""}});
    ExpectShown(Element(1, 57).Set(&MestRecord::eps, 0.24),
                {"", " eps=0.240", {"", "", eps, "", ""}});
}

// The header row lists the alf columns 10 to 40. The ">=0.7" row is the one used for every longer
// cone, as in the case "54 l/d 1 as 0.7".
TEST(Transitions, TableTexts) {
    // The confuser prints the table its lookup uses, 0.21 included, and its last row for
    // every longer cone.
    EXPECT_EQ(TableLines(KindOf(54)), (Lines{
                                          "<Таблица 54> Конфузор конический в сети",
                                          "[7] таб. 12.43 стр. 271",
                                          "--------------------------------",
                                          "  l/d  |          alf           ",
                                          "       | 10.0  20.0  30.0  40.0 ",
                                          "--------------------------------",
                                          "  0.1  | 0.41  0.34  0.27  0.21 ",
                                          " 0.15  | 0.39  0.29  0.22  0.18 ",
                                          "  0.6  | 0.29   0.2  0.15  0.13 ",
                                          ">=0.7  |  0.1   0.1   0.1   0.1 ",
                                          "--------------------------------",
                                          "     alf - угол раскрытия",
                                          "     l - длина конусной части",
                                          "     d - диаметр малого сечения",
                                      }));
    const std::pair<int, const char*> sources[] = {{50, "[7] таб. 12.40 стр. 270"},
                                                   {51, "[7] таб. 12.41 стр. 270"},
                                                   {52, "[7] таб. 12.42 стр. 271"},
                                                   {53, "[6] таб. VI-9 стр. 202"}};
    // Each diffuser table's second line is its source reference, and its last line explains f1.
    for (const auto& [code, source] : sources) {
        const auto text = TableLines(KindOf(code));
        EXPECT_EQ(text[1], source) << code;
        EXPECT_EQ(text.back(), "     f1 - площадь большого сечения") << code;
    }
    EXPECT_EQ(TableLines(KindOf(53))[0],
              "<Таблица 53> Диффузор переходный с прямоугольника на круг");
}

}  // namespace
}  // namespace kvilon
