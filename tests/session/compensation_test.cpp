/*
 * Tests how excess pressure on end sections is compensated, at three levels. The pure calculations
 * come first: the required coefficient, the round and rectangular size searches, and the
 * diaphragm, valve, gate and conical device pages, each checked against worked tables. Next come
 * the steps that write a chosen size or device into a Workspace, and the CompensationWizard's page
 * moves. Last, Session runs on copied example schemes check that applying a way recalculates the
 * scheme, and that compensating every end section at once leaves the same tables as doing them one
 * by one. Most inputs come from the EndSection, Section and Element fixtures, and
 * FakeUserInterface records boxes, answers and shown results.
 */
#include "session/compensation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "fake_ui.hpp"
#include "session/session.hpp"
#include "session_access.hpp"
#include "support/numbers.hpp"
#include "test_support.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::Element;
using testing::EndSection;
using testing::Section;

// Wraps a section for the calculations: every test passes 1.2 as the second field, and kind
// defaults to 0. Only ConfirmText's warnings are shown here to depend on kind.
CompensationInput Input(ShemRecord s, int kind = 0) {
    return {std::move(s), 1.2L, kind};
}

// Records the progress window and cancels at a given step.
class ProgressUi : public FakeUserInterface {
  public:
    // One entry per ShowProgress call, in call order, so tests can check the first, second,
    // second-last and last calls.
    std::vector<std::pair<int, int>> calls;  // mode, position
    // Step counting starts at 1, so -1 never matches and the search is never cancelled.
    int cancelAtStep = -1;
    int steps = 0;
    // Mode 2 opens the window and its arguments are kept in shown. Mode 0 is a step, and the one
    // whose count equals cancelAtStep answers false. Any other mode, such as the closing -1,
    // answers true.
    bool ShowProgress(int mode, int position, int maximum, const std::string& text,
                      bool showCancel) override {
        calls.push_back({mode, position});
        if (mode == 2) shown = {maximum, text, showCancel};
        // With cancelAtStep 3 the steps count 1, 2, 3, and only the third returns false.
        if (mode == 0) return ++steps != cancelAtStep;
        return true;
    }
    // Arguments of the latest mode-2 call, read after the search to check the window's range, text
    // and cancel button.
    struct {
        int maximum = 0;
        std::string text;
        bool cancel = false;
    } shown;
};

// Checks the opening sentence, where the head is printed with ` as thousands separator and three
// decimals, and then RequiredEps.
TEST(Compensation, OpeningLinesAndRequiredCoefficient) {
    ShemRecord s = EndSection();
    s.napor = 1234.5;
    const auto lines = OpeningLines(s);
    EXPECT_EQ(lines[0], "На концевом участке № 4 избыточное давление составляет 1`234.500 Па,");
    EXPECT_EQ(lines[1], "которое следует погасить, применяя для этого следующие способы:");

    // The expected values fit napor / (ddi * k2): 40 / (10 * 1) = 4 and 40 / (10 * 0.5) = 8. A
    // zero k2 or a zero ddi yields 0 instead of a division by zero.
    struct Case {
        double k2, ddi, napor, eps;
    } cases[] = {{1, 10, 40, 4}, {0.5, 10, 40, 8}, {0, 10, 40, 0}, {1, 0, 40, 0} /* no dynamic
                  pressure: 0, never an infinity */};
    for (const auto& c : cases) {
        // The comma operator sets all three fields before each check, reusing the same record.
        s.k2 = c.k2, s.ddi = c.ddi, s.napor = c.napor;
        EXPECT_DOUBLE_EQ(static_cast<double>(RequiredEps(s)), c.eps) << c.k2 << " " << c.ddi;
    }
}

// Without friction (length 0) every size loses just the local losses: with them 5 % under
// the start head, every size the search visits is kept, and nothing stops it early.
ShemRecord Frictionless() {
    ShemRecord s = EndSection();
    s.L_uch = 0;
    s.pmsi = 57;
    return s;
}

// Frictionless sizes are all kept, so the search walks each whole millimetre from 199 down to 1:
// 199 candidates, largest first.
TEST(Compensation, RoundSearchVisitsEveryMillimetreBelowTheDuct) {
    const SectionSearch found = SearchRound(Input(Frictionless()));
    ASSERT_EQ(found.candidates.size(), 199u);
    EXPECT_EQ(found.candidates.front().d, 199);
    EXPECT_EQ(found.candidates.back().d, 1);
    EXPECT_EQ(found.button, "Далее >>");
    // v = 500 / (3.14 * 0.0995^2 * 3600)
    EXPECT_EQ(found.candidates.front().text, "Диаметр=   199 (мм) скорость=  4.47 (м/с)");
    EXPECT_EQ(found.message,
              "Рассчитано несколько новых диаметров воздуховода, при которых нет избыточного "
              "давления на участке.\rВыберите подходящий в списке и нажмите кнопку \"Далее\".");
}

// With friction the loss rises as the size falls, so the kept run is contiguous and ends at the
// first size that overruns.
TEST(Compensation, RoundSearchKeepsSizesWithinTenPerCentAndStopsAtTheFirstOverrun) {
    const SectionSearch found = SearchRound(Input(EndSection()));
    ASSERT_FALSE(found.candidates.empty());
    // Kept sizes form one run downwards; the loss grows as the duct shrinks.
    for (std::size_t i = 1; i < found.candidates.size(); ++i)
        EXPECT_EQ(found.candidates[i].d, found.candidates[i - 1].d - 1);
    // A smaller diameter carries the same flow faster, so the last kept size has the highest
    // velocity.
    EXPECT_GT(found.candidates.back().v, found.candidates.front().v);

    struct Case {
        const char* what;
        double napor1;
        double pmsi;
    } none[] = {{"the local losses alone exceed the head", 60, 61}, {"no start head", 0, 20}};
    // Both inputs leave no size at all. The result then offers "Отмена" as its button, and its
    // message points to throttling devices.
    for (const auto& c : none) {
        ShemRecord s = EndSection();
        s.napor1 = c.napor1, s.pmsi = c.pmsi;
        const SectionSearch empty = SearchRound(Input(s));
        EXPECT_TRUE(empty.candidates.empty()) << c.what;
        EXPECT_EQ(empty.button, "Отмена") << c.what;
        EXPECT_EQ(empty.message,
                  "Не удалось подобрать стандартный диаметр воздуховода для компенсации "
                  "избыточного давления.\rДаже наименьший стандартный диаметр не обеспечит "
                  "компенсации избыточного давления.\rДля компенсации избыточного давления на "
                  "участке используйте дросселирующие устройства.")
            << c.what;
    }
    ShemRecord flat = EndSection();
    // A zero current size leaves no millimetre below it to try.
    flat.dei = 0;  // nothing to search below
    EXPECT_TRUE(SearchRound(Input(flat)).candidates.empty());
}

// The rectangular search tries widths and heights in steps of 5 and keeps pairs whose longer side
// is at most five times the shorter one. The frictionless record keeps every such pair.
TEST(Compensation, RectangularSearchOffersMultiplesOfFiveWithinTheAspectRatio) {
    ProgressUi ui;
    const SectionSearch found = SearchRect(Input(Frictionless()), ui);
    std::set<std::pair<double, double>> sizes;
    for (const auto& c : found.candidates) {
        // fmod of exactly 0 shows both sides are whole multiples of 5.
        EXPECT_EQ(std::fmod(c.a, 5), 0);
        EXPECT_EQ(std::fmod(c.b, 5), 0);
        EXPECT_LE(std::max(c.a, c.b), 5 * std::min(c.a, c.b));
        sizes.insert({c.a, c.b});
    }
    EXPECT_TRUE(sizes.count({100, 500}));   // ratio exactly 5
    EXPECT_FALSE(sizes.count({100, 600}));  // ratio 6
    EXPECT_TRUE(sizes.count({1995, 1995}));
    EXPECT_TRUE(sizes.count({10, 10}));
    EXPECT_FALSE(sizes.count({2000, 2000}));
    // The first candidate is the largest square, so the list starts from the biggest section.
    EXPECT_EQ(found.candidates.front().text, "Сечение= 1`995x1`995 (мм) скорость=  0.03 (м/с)");
    // Pairs (a, b) of 10..1995 in steps of 5 with the larger at most five times the smaller.
    std::size_t expected = 0;
    for (int a = 10; a <= 1995; a += 5)
        for (int b = 10; b <= 1995; b += 5) expected += std::max(a, b) <= 5 * std::min(a, b);
    EXPECT_EQ(found.candidates.size(), expected);

    // The progress window: shown in mode 2, stepped once per width, hidden.
    EXPECT_EQ(ui.shown.maximum, 2000);
    EXPECT_EQ(ui.shown.text, "Идет процесс. Подождите пожалуйста...");
    EXPECT_TRUE(ui.shown.cancel);
    // The window opens at position 0, then steps at 5 and onward, with 1990 as the last step
    // before it closes.
    EXPECT_EQ(ui.calls.front(), std::make_pair(2, 0));
    EXPECT_EQ(ui.calls[1], std::make_pair(0, 5));
    EXPECT_EQ(ui.calls[ui.calls.size() - 2], std::make_pair(0, 1990));
    // The search ends with a mode -1 call, and a finished search shows no message box.
    EXPECT_EQ(ui.calls.back().first, -1);
    EXPECT_TRUE(ui.boxes.empty());
}

// A false answer from the third progress step stops the search: it is flagged cancelled and its
// list is dropped, so no partial result can be chosen.
TEST(Compensation, CancelledRectangularSearchSaysSoAndLeavesNoList) {
    ProgressUi ui;
    ui.cancelAtStep = 3;
    const SectionSearch found = SearchRect(Input(Frictionless(), 0), ui);
    EXPECT_TRUE(found.cancelled);
    EXPECT_TRUE(found.candidates.empty());
    // The progress window closes first, so the cancel notice is not shown under an open progress
    // window.
    EXPECT_EQ(ui.calls.back().first, -1);  // hidden before the message
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "|Расчет отменен.|");
    EXPECT_EQ(ui.boxes[0].buttons, Buttons{"    Ok    "});
    EXPECT_EQ(ui.boxes[0].caption, "");
    EXPECT_EQ(ui.boxes[0].picture, Picture::Information);
}

// ConfirmText builds the confirmation from a size line, optional warnings and a closing line.
// "Внимание !" appears once, ahead of all warnings. In these cases the 8 m/s warning comes with
// kinds 1 and 4 above 8 m/s, the 18 m/s warning with kinds 3 and 6 above 18 m/s, and kind 2 at
// exactly 8 m/s gets none.
TEST(Compensation, ConfirmationWarnsOfOddSizesAndFastAir) {
    const std::string closeRound =
        "Для того чтобы принять новый диаметр воздуховода и произвести перерасчет схемы с новым "
        "диаметром, нажмите \"Применить\".\rЕсли вы не хотите принимать новый диаметр нажмите "
        "\"Отмена\".";
    const std::string closeRect =
        "Для того чтобы принять новое сечение воздуховода и произвести перерасчет схемы с новым "
        "сечением, нажмите \"Применить\".\rЕсли вы не хотите принимать новое сечение нажмите "
        "\"Отмена\".";
    const std::string attention = "Внимание !\r";
    const std::string oddD = "Выбранный диаметр не является стандартным.\r";
    const std::string oddRect = "Выбранное сечение не является стандартным.\r";
    const std::string fast8 =
        "Скорость на участке превышает 8 м/с, что не рекомендуется для систем вентиляции !\r";
    const std::string fast18 =
        "Скорость на участке превышает 18 м/с, что не рекомендуется для систем аспирации !\r";
    // Rebuilds the expected size line with the same FormatGrouped calls the code under test is
    // expected to use, so only the wording and order are tested.
    auto round = [](double d, double v) {
        return "Выбран новый диаметр воздуховода на участке d= " + FormatGrouped(0, 0, d) +
               " (мм).\rСкорость на участке при этом vi= " + FormatGrouped(2, 0, v) + " (м/с).\r";
    };
    auto rect = [](double a, double b, double v) {
        return "Выбрано новое сечение воздуховода на участке  " + FormatGrouped(0, 0, a) + " x " +
               FormatGrouped(0, 0, b) +
               " (мм).\rСкорость на участке при этом vi= " + FormatGrouped(2, 0, v) + " (м/с).\r";
    };
    struct Case {
        int kind;
        bool isRound;
        SectionCandidate c;
        std::string text;
    } cases[] = {
        {0, true, {325, 0, 0, 5, ""}, round(325, 5) + closeRound},
        {0, true, {330, 0, 0, 5, ""}, round(330, 5) + attention + oddD + closeRound},
        {1, true, {315, 0, 0, 8.01L, ""}, round(315, 8.01) + attention + fast8 + closeRound},
        {4, true, {330, 0, 0, 9, ""}, round(330, 9) + attention + oddD + fast8 + closeRound},
        {2, true, {315, 0, 0, 8, ""}, round(315, 8) + closeRound},
        {3, true, {315, 0, 0, 17, ""}, round(315, 17) + closeRound},
        {6, true, {315, 0, 0, 18.5L, ""}, round(315, 18.5) + attention + fast18 + closeRound},
        {0, false, {0, 500, 400, 5, ""}, rect(500, 400, 5) + closeRect},  // 400x500 turned
        {0, false, {0, 505, 400, 5, ""}, rect(505, 400, 5) + attention + oddRect + closeRect},
        {3, false, {0, 1000, 800, 20, ""}, rect(1000, 800, 20) + attention + fast18 + closeRect},
    };
    // EndSection's flag picks a round or rectangular end section, matching the candidate's shape.
    for (const auto& c : cases)
        EXPECT_EQ(ConfirmText(Input(EndSection(c.isRound), c.kind), c.isRound, c.c), c.text)
            << c.kind << " " << c.c.d << " " << c.c.a;
}

// The hole comes from the area ratio for the required coefficient. The ratio is clamped to [0, 1],
// so a huge coefficient closes the hole and a zero or negative one leaves the whole section open.
TEST(Compensation, DiaphragmHoleFromTheAreaRatio) {
    struct Case {
        double napor;  // ddi 10, unit factors: eps = napor / 10
        double d0;
    } cases[] = {
        {40, 224},   // eps 4.0: ratio 0.5, sqrt(0.0785 * 0.5 * 4 / 3.14) = 0.2236 m
        {0.0, 316},  // ratio 1: the whole section
        {2e7, 0},    // beyond the table: 1000000, ratio 0
        {-5, 316},   // negative: 0
    };
    for (const auto& c : cases) {
        ShemRecord s = EndSection();
        s.napor = c.napor;
        const DiaphragmPage p = Diaphragm(Input(s));
        EXPECT_EQ(p.d0, c.d0) << c.napor;
    }
    // The default EndSection has head 40 and ddi 10, so eps 4 and the 224 mm hole of the first
    // case.
    const DiaphragmPage p = Diaphragm(Input(EndSection()));
    EXPECT_EQ(
        p.text,
        "Выбрано дросселирующее учтройство - Диафрагма с острой кромкой. \rРасчитан диаметр "
        "отверстия d = 224 (мм).\rДля того чтобы установить эту Диафрагму с острой кромкой на "
        "участке и произвести перерасчет схемы с новым диаметром, нажмите \"Применить\".\r"
        "Если вы не хотите ее устанавливать - нажмите \"Отмена\".");
}

// Each leaf count n from 1 to 5 has its own table row. The angle is read from the row for the
// required coefficient and clamped to the row's first and last angles.
TEST(Compensation, ValveAnglesClampedToEachRow) {
    struct Case {
        double eps;
        std::array<double, 5> angles;
    } cases[] = {
        {9000, {90, 90, 90, 90, 90}},  // above every upper clamp
        {0.04, {0, 0, 10, 0, 0}},      // row 3 starts 0.12 twice: the last equal key, 10
        {0.01, {0, 0, 10, 0, 0}},     {8, {40, 43, 47, 50, 51}},  // 8 is a key of rows 1 and 4
        {2.5, {30, 30, 35, 32, 40}},
    };
    for (const auto& c : cases) {
        ShemRecord s = EndSection();
        // With EndSection's unit factors, napor = eps * ddi makes RequiredEps return eps exactly.
        s.napor = c.eps * s.ddi;
        const ValvePage p = Valve(Input(s));
        // Exactly five entries, numbered n = 1 to 5 in order.
        ASSERT_EQ(p.entries.size(), 5u);
        for (std::size_t n = 0; n < 5; ++n) {
            EXPECT_EQ(p.entries[n].n, static_cast<int>(n) + 1);
            EXPECT_EQ(p.entries[n].angle, c.angles[n]) << c.eps << " n=" << n + 1;
        }
    }
    ShemRecord s = EndSection();
    s.napor = 90;  // eps 9: row 1 between 8 (40) and 20 (50), truncated
    const ValvePage p = Valve(Input(s));
    EXPECT_EQ(p.entries[0].text, "Число створок n= 1, угол alf= 40 град.");
    // A small coefficient makes the text show "-" in place of the angle.
    s.napor = 0.1;
    EXPECT_EQ(Valve(Input(s)).entries[0].text, "Число створок n= 1, угол alf= - град.");
}

// Each expected lift is one more than h/D times the diameter: 0.5 * 250 + 1 = 126, 0.1 * 200 + 1 =
// 21 and 1 * 200 + 1 = 201. With no diameter the lift is 1.
TEST(Compensation, GateLiftByTheShapesTable) {
    struct Case {
        bool round;
        double eps;
        double dei;
        double h;
    } cases[] = {
        {true, 2.06, 250, 126},  // h/D 0.5
        {false, 4.02, 250, 126},
        {true, 2e6, 200, 21},  // clamped to 1000000: the last equal key, 0.1
        {false, 2e6, 200, 1},  // 1000000 is h/D 0 for a rectangular duct
        {true, 0, 200, 201},   // fully open
        {true, 5, 0, 1},       // no diameter
    };
    for (const auto& c : cases) {
        ShemRecord s = EndSection(c.round);
        s.napor = c.eps * s.ddi;
        s.dei = c.dei;
        const GatePage p = Gate(Input(s));
        // Round and rectangular ducts read different h/D columns, so equal lifts need different
        // coefficients: 2.06 against 4.02.
        EXPECT_EQ(p.h, c.h) << c.round << " " << c.eps;
    }
    EXPECT_EQ(
        Gate(Input(EndSection())).text,
        "Выбрано дросселирующее учтройство - Шибер. \rРасчитана высота подъема шибера\r h = "
        "85 (мм).\rДля того чтобы установить Шибер на участке и произвести перерасчет схемы, "
        "нажмите \"Применить\".\rЕсли вы не хотите устанавливать Шибер - нажмите \"Отмена\".");
}

// Every conical variant must absorb between 95 % and 100 % of the head, never more than it.
TEST(Compensation, ConicalVariantsAbsorbTheHeadWithinFivePerCent) {
    ShemRecord s = EndSection();
    s.ddi = 135;  // 1.2 * 15^2 / 2
    s.napor = 100;
    s.dei = 400;
    const ConicalPage p = Conical(Input(s));
    ASSERT_FALSE(p.variants.empty());
    std::set<double> angles;
    for (const auto& v : p.variants) {
        EXPECT_LE(v.dP, 100);
        EXPECT_GE(v.dP, 95);
        // A variant's pressure drop is its coefficient times ddi, here 135 Pa of dynamic pressure.
        EXPECT_NEAR(static_cast<double>(v.dP), static_cast<double>(v.eps) * 135, 1e-9);
        angles.insert(v.alf);
        const std::string prefix =
            "угол alf= " + FormatGrouped(0, 0, v.alf) + " град., диаметр диафрагмы d2= ";
        // rfind at position 0 returns 0 only when the text starts with the prefix.
        EXPECT_EQ(v.text.rfind(prefix, 0), 0u) << v.text;
    }
    // All four angles 20, 25, 30 and 35 give at least one variant, and no other angle appears.
    EXPECT_EQ(angles, std::set<double>({20, 25, 30, 35}));
    EXPECT_EQ(p.message.rfind("Выбрано дросселирующее устройство - Диафрагма конусная. ", 0), 0u);

    // The record carries the chosen variant's coefficient, not the last one looked at.
    const MestRecord first = ConicalRecord(p, 0);
    // The chosen variant's angle, hole diameter d2 and coefficient go into the record. Comparing
    // them with variant 0 catches a record filled from another variant.
    EXPECT_EQ(first.cod, 64);
    EXPECT_EQ(first.name, "Диафрагма конусная");
    EXPECT_EQ(first.alf, p.variants[0].alf);
    EXPECT_EQ(first.D, p.variants[0].d2);
    EXPECT_EQ(first.eps, static_cast<double>(p.variants[0].eps));

    // Without a current diameter no conical diaphragm fits, and the message suggests other ways.
    s.dei = 0;
    const ConicalPage none = Conical(Input(s));
    EXPECT_TRUE(none.variants.empty());
    EXPECT_EQ(none.message,
              "Не удалось подобрать ни одного диаметра конусной диафрагмы, при котором бы "
              "компенсировался бы избыточный напор на участке. \rПопробуйте использовать другие "
              "способы компенсации избыточного напора.");
}

// Checks that the chosen size is written to the section and marked "d", and that each device
// becomes a new Mest row numbered after the highest existing one.
TEST(Compensation, ApplyingWritesTheSectionOrANewNumberedDevice) {
    Workspace ws;
    // Row 2 is renumbered to section 2, so the two end sections differ. Row 1 keeps EndSection's
    // number 4.
    ws.scheme.Shem.rows = {Section(1, "2", 0).Round(250), EndSection(true), EndSection(false)};
    ws.scheme.Shem.rows[2].N_uch = 2;
    ws.scheme.Mest.rows = {Element(1, 7).Numbered(3), Element(9, 7).Numbered(8)};

    // The round candidate sets D and the rectangular one sets A and B. Both set zad to "d".
    ApplySection(ws, 1, true, {180, 0, 0, 5, ""});
    ApplySection(ws, 2, false, {0, 300, 150, 5, ""});
    EXPECT_EQ(ws.scheme.Shem.rows[1].D, 180);
    EXPECT_EQ(ws.scheme.Shem.rows[1].zad, "d");
    EXPECT_EQ(ws.scheme.Shem.rows[2].A, 300);
    EXPECT_EQ(ws.scheme.Shem.rows[2].B, 150);
    EXPECT_EQ(ws.scheme.Shem.rows[2].zad, "d");
    EXPECT_TRUE(ws.state.schemeModified);

    const auto in = Input(ws.scheme.Shem.rows[1]);
    struct Case {
        MestRecord record;
        int cod;
        const char* name;
    } cases[] = {
        {DiaphragmRecord(Diaphragm(in)), 63, "Диафрагма с острой кромкой"},
        {ValveRecord(Valve(in), 2), 60, "Дроссель-клапан"},
        {GateRecord(Gate(in), true), 61, "Шибер для круглого воздуховода"},
        {GateRecord(Gate(in), false), 62, "Шибер для прямоугольного воздуховода"},
    };
    std::int32_t next = 9;  // one above the highest, the gap 4..7 left alone
    for (const auto& c : cases) {
        // ApplyDevice returns where the new row sits after sorting, so the test reads the device
        // through that index and not through the end of the table.
        const std::size_t at = ApplyDevice(ws, 1, c.record);
        const MestRecord& m = ws.scheme.Mest.rows.at(at);
        EXPECT_EQ(m.n_zap, next++);
        EXPECT_EQ(m.N_uch, 4);
        EXPECT_EQ(m.cod, c.cod);
        EXPECT_EQ(m.name, c.name);
        EXPECT_FALSE(m.ne_raschet);
        // Each device carries the section's required coefficient, here 40 / 10 = 4.
        EXPECT_EQ(m.eps, 4);
    }
    // The valve is the second device added. Once the table is sorted by section it sits third.
    const MestRecord& valve = ws.scheme.Mest.rows[2];
    EXPECT_EQ(valve.A, 3);     // leaves of the third entry
    EXPECT_EQ(valve.alf, 41);  // eps 4 between 3 (40) and 10 (50) in row 3
    // Sorted by section.
    for (std::size_t i = 1; i < ws.scheme.Mest.rows.size(); ++i)
        EXPECT_LE(ws.scheme.Mest.rows[i - 1].N_uch, ws.scheme.Mest.rows[i].N_uch);
}

// kvilon-calc's names of a choice: a listed way needs its place in the list, the others take
// none; what is read is written back the same.
TEST(Compensation, WayChoicesAsKvilonCalcNamesThem) {
    const struct {
        const char* text;
        std::optional<CompensationWay> way;
        std::size_t index;
    } table[] = {
        {"search:0", CompensationWay::Section, 0},
        {"valve:12", CompensationWay::Valve, 12},
        {"conical:3", CompensationWay::Conical, 3},
        {"diaphragm", CompensationWay::Diaphragm, 0},
        {"gate", CompensationWay::Gate, 0},
        {"valve", std::nullopt, 0},
        {"gate:1", std::nullopt, 0},
        {"valve:-1", std::nullopt, 0},
        {"valve:x", std::nullopt, 0},
        {"valve:", std::nullopt, 0},
        {"Valve:1", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    // SCOPED_TRACE names the input in every failure inside the loop.
    for (const auto& c : table) {
        SCOPED_TRACE(c.text);
        const auto choice = ParseWayChoice(c.text);
        // Rejected texts return no value, so both sides must agree before the fields are read.
        ASSERT_EQ(choice.has_value(), c.way.has_value());
        if (!choice) continue;
        EXPECT_EQ(choice->way, *c.way);
        EXPECT_EQ(choice->index, c.index);
        // A parsed choice must format back to the same text.
        EXPECT_EQ(WayChoiceText(choice->way, choice->index), c.text);
    }
}

// The wizard starts on Ways. Calculate moves to the page of the chosen way, and Back goes back one
// page at a time.
TEST(Compensation, WizardMovesBetweenItsPages) {
    Workspace ws;
    ws.scheme.Shem.rows = {EndSection()};
    FakeUserInterface ui;
    CompensationWizard w(ws, 0);
    EXPECT_EQ(w.Page(), WizardPage::Ways);
    EXPECT_EQ(w.Opening()[0], "На концевом участке № 4 избыточное давление составляет 40.000 Па,");

    w.Calculate(CompensationWay::Section, ui);
    ASSERT_EQ(w.Page(), WizardPage::Sections);
    // Next picks candidate 1 and moves to the confirmation, which can then be applied.
    ASSERT_TRUE(w.Next(1));
    EXPECT_EQ(w.Page(), WizardPage::Confirm);
    EXPECT_EQ(w.ChosenCandidate(), 1u);
    EXPECT_TRUE(w.CanApply());
    w.Back();
    EXPECT_EQ(w.Page(), WizardPage::Sections);
    w.Back();
    EXPECT_EQ(w.Page(), WizardPage::Ways);

    const std::pair<CompensationWay, WizardPage> ways[] = {
        {CompensationWay::Diaphragm, WizardPage::Diaphragm},
        {CompensationWay::Valve, WizardPage::Valve},
        {CompensationWay::Gate, WizardPage::Gate},
        {CompensationWay::Conical, WizardPage::Conical}};
    for (const auto& [way, page] : ways) {
        w.Calculate(way, ui);
        EXPECT_EQ(w.Page(), page);
        w.Back();
        EXPECT_EQ(w.Page(), WizardPage::Ways);
    }

    // Without a candidate "Далее" reads "Отмена" and closes the wizard.
    ws.scheme.Shem.rows[0].pmsi = 100;
    CompensationWizard none(ws, 0);
    none.Calculate(CompensationWay::Section, ui);
    EXPECT_EQ(none.Search().button, "Отмена");
    // Next refuses with no candidate, and nothing can be applied.
    EXPECT_FALSE(none.Next(0));
    EXPECT_FALSE(none.CanApply());

    // A cancelled rectangular search stays on the first page.
    ws.scheme.Shem.rows[0] = EndSection(false);
    ProgressUi cancelling;
    // The very first step answers false, so the wizard stays on Ways and shows only the cancel
    // notice.
    cancelling.cancelAtStep = 1;
    CompensationWizard rect(ws, 0);
    rect.Calculate(CompensationWay::Section, cancelling);
    EXPECT_EQ(rect.Page(), WizardPage::Ways);
    EXPECT_EQ(cancelling.OnlyText(), "|Расчет отменен.|");
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

// The desktop program with a copy of an example scheme open.
struct ExampleSession {
    // Works on a copy of the example in a temporary folder, beside a minimal RTF file named
    // blank.rtf, so the tests never change the examples. Start's result is kept in started for the
    // tests to assert on.
    explicit ExampleSession(const std::string& name) {
        testing::WriteFile(folder / "blank.rtf", "{\\rtf1}");
        const auto copy = folder / (name + ".sxm");
        std::filesystem::copy_file(std::string(KVILON_EXAMPLES) + "/" + name + ".sxm", copy);
        started = session.Start(copy.string());
    }
    // Declared before ui and session, so it is built first. The session uses folder.Path(), and
    // the constructor body writes into the folder.
    testing::TempFolder folder;
    FakeUserInterface ui;
    Session session{ui, folder.Path()};
    bool started = false;
};

// The desktop program's road: the button's checks, the wizard, "Применить", recalculation.
TEST(CompensationSession, ApplyingRecalculatesEveryKind) {
    // Runs the same network as a mechanical and as an aspiration check, so the apply path is
    // tested under both kinds.
    for (int kind : {5, 6}) {  // a mechanical and an aspiration check of the same network
        ExampleSession example("supply-unit");
        ASSERT_TRUE(example.started);
        Session& session = example.session;
        FakeUserInterface& ui = example.ui;
        session.Parameters().KindChange(kind);
        ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated) << kind;
        // A reference to the rows, read again after applying to see the recalculated head.
        const auto& shem = session.workspace().scheme.Shem.rows;
        const double before = shem[0].napor;
        ASSERT_GT(before, 100) << kind;

        // No section chosen means no wizard, and the check refuses.
        EXPECT_FALSE(session.Tools().Compensation(std::nullopt));
        auto wizard = session.Tools().Compensation(0);
        ASSERT_TRUE(wizard) << kind;
        EXPECT_EQ(session.HelpContext(), "napor");
        wizard->Calculate(CompensationWay::Diaphragm, ui);
        const int shown = ui.resultsShown;
        // Applying the wizard's diaphragm must recalculate at once. The results view is shown
        // exactly once more, and needsRecalc is clear.
        ASSERT_TRUE(session.Tools().CompensationApplied(*wizard, 0));
        EXPECT_EQ(ui.resultsShown, shown + 1) << kind;  // recalculated, the verdict shown
        EXPECT_FALSE(session.workspace().state.needsRecalc);
        EXPECT_TRUE(session.workspace().state.schemeModified);
        // The recalculated head must drop below a tenth of its earlier value.
        EXPECT_LT(shem[0].napor, before * 0.1) << kind;
    }
}

TEST(CompensationSession, CorrectionRecalculatesWithTheFixMarks) {
    ExampleSession example("office-supply");
    ASSERT_TRUE(example.started);
    Session& session = example.session;
    FakeUserInterface& ui = example.ui;
    ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated);
    // Section 12 is round, so the form's d editor sets its diameter.
    auto form = session.Calc().Correction(12);
    ASSERT_TRUE(form);
    form->d = 160;  // the diameter line of a round section
    const int shown = ui.resultsShown;
    ASSERT_TRUE(session.Calc().CorrectionWritten(12, *form));
    const ShemRecord& s = session.workspace().scheme.Shem.rows[12];
    EXPECT_EQ(s.D, 160);
    EXPECT_EQ(s.zad, "d");
    // The size is marked "d", so the recalculation keeps 160 and does not pick a new size.
    EXPECT_EQ(s.dei, 160);  // the calculation kept the size
    EXPECT_EQ(ui.resultsShown, shown + 1);

    // A zero diameter is refused. Nothing is written, and the results are not shown again.
    form->d = 0;  // refused: nothing written, nothing calculated
    EXPECT_FALSE(session.Calc().CorrectionWritten(12, *form));
    EXPECT_EQ(ui.resultsShown, shown + 1);

    // MutableWorkspace gives write access to the session's workspace, here to clear all sections.
    MutableWorkspace(session).scheme.Shem.rows.clear();
    EXPECT_FALSE(session.Calc().Correction(0));  // no sections, no dialog
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

TEST(CompensationSession, AllEndSectionsAtOnce) {
    ExampleSession example("workshop-aspiration");
    ASSERT_TRUE(example.started);
    Session& session = example.session;
    FakeUserInterface& ui = example.ui;
    const std::size_t elements = session.workspace().scheme.Mest.Size();

    // Answer 5 picks the fifth button, "Отмена". The call returns false, and Mest keeps its size.
    ui.answers = {5};  // "Отмена"
    EXPECT_FALSE(session.Tools().CompensateAllEnds());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].buttons, (Buttons{"  Диафрагмы  ", "  Дроссель-клапаны  ", "  Шиберы  ",
                                            "  Меньшие сечения  ", "   Отмена   "}));
    EXPECT_EQ(session.workspace().scheme.Mest.Size(), elements);

    std::vector<std::pair<int, double>> before;
    for (const auto& s : session.workspace().scheme.Shem.rows)
        if (NeedsCompensation(s)) before.push_back({s.N_uch, s.napor});
    ASSERT_EQ(before.size(), 7u);
    ui.boxes.clear();
    ui.answers = {1};  // diaphragms
    const int shown = ui.resultsShown;
    // Diaphragms for all seven ends are added with one recalculation, not seven.
    EXPECT_TRUE(session.Tools().CompensateAllEnds());
    EXPECT_EQ(ui.resultsShown, shown + 1);  // one recalculation
    EXPECT_EQ(session.workspace().scheme.Mest.Size(), elements + 7);
    for (const auto& [number, napor] : before)
        for (const auto& s : session.workspace().scheme.Shem.rows)
            if (s.N_uch == number) {
                EXPECT_LT(s.napor, napor * 0.1) << number;
            }
    ASSERT_EQ(ui.boxes.size(), 2u);
    // The second box is the report, one line per section, opening with section 1's device.
    EXPECT_EQ(ui.boxes[1].text.rfind("|Участок № 1: диафрагма с острой кромкой d = ", 0), 0u)
        << ui.boxes[1].text;
}

// All end sections as they were compensated before the devices were sorted in at once: one
// ApplyWay after another, Mest sorted after each.
std::vector<EndCompensation> OneByOne(Workspace& ws, CompensationWay way, UserInterface& ui) {
    std::vector<EndCompensation> done;
    for (std::size_t row = 0; row < ws.scheme.Shem.Size(); ++row) {
        const ShemRecord& s = ws.scheme.Shem.rows[row];
        if (!NeedsCompensation(s)) continue;
        // The head is taken before ApplyWay changes the scheme, the same order CompensateAllEnds
        // is compared against.
        EndCompensation e{s.N_uch, s.napor, ""};
        // Index 0 picks the first listed choice where a way has a list. A failed way leaves added
        // empty.
        e.added = ApplyWay(ws, row, way, 0, ui).value_or("");
        done.push_back(std::move(e));
    }
    return done;
}

// A trunk of `trunk` sections, each feeding the next and an end section of its own, with
// ready coefficients given out of order and numbered with gaps.
Scheme Comb(int trunk) {
    Scheme scheme;
    scheme.Param.rows.push_back(testing::Params(0).Air(20, 1.2));
    // Numbers 1 to trunk form the trunk, and trunk + 1 to 2 * trunk are the end sections.
    for (int i = 1; i <= 2 * trunk; ++i) {
        const bool end = i > trunk;
        // Trunk section i feeds end trunk + i and, unless last, trunk section i + 1. With trunk
        // 200, section 1 feeds "201,2" and section 200 feeds "400". Only ends carry air, 100 + (i
        // % 5) * 40, so section 203 gets 220.
        Section s(
            i,
            end ? "" : std::to_string(trunk + i) + (i < trunk ? "," + std::to_string(i + 1) : ""),
            end ? 100 + i % 5 * 40 : 0);
        // Lengths cycle through 2 to 8, so the sections' heads differ.
        s.Length(2 + i % 7).Velocity(6);
        s.Mater = "сталь";
        s.Ke = 0.1;
        // Round ends: the search of a rectangular one takes a third of a second.
        s.Konfig = end || i % 2 ? kRound : kRect;
        scheme.Shem.rows.push_back(s);
    }
    // Every seventh section from the last one down gets an element: 400, 393, and so on.
    // Coefficients are 0.5, 1.5 or 2.5, numbers are 3 * i, and the rows are added in falling order
    // with gaps.
    for (int i = 2 * trunk; i >= 1; i -= 7)
        scheme.Mest.rows.push_back(Element(i, 1).Ready(0.5 + i % 3).Numbered(3 * i));
    return scheme;
}

// CompensateAllEnds must give the same per-section results, the same tables and the same modified
// flag as one ApplyWay per end, on the comb and on six example schemes.
TEST(CompensationSession, AllEndsAtOnceEqualsOneByOne) {
    testing::TempFolder folder;
    testing::WriteFile(folder / "blank.rtf", "{\\rtf1}");
    // A comb of 200 trunk sections and 200 ends makes a large scheme for comparing the two ways.
    ASSERT_TRUE(WriteTableSet(folder / "comb.sxm", Comb(200).Tables()));
    const std::vector<std::filesystem::path> schemes = {
        folder / "comb.sxm",
        std::string(KVILON_EXAMPLES) + "/office-supply.sxm",
        std::string(KVILON_EXAMPLES) + "/shop-supply.sxm",
        std::string(KVILON_EXAMPLES) + "/supply-unit.sxm",
        std::string(KVILON_EXAMPLES) + "/workshop-aspiration.sxm",
        std::string(KVILON_EXAMPLES) + "/dust-aspiration.sxm",
        std::string(KVILON_EXAMPLES) + "/lab-exhaust.sxm"};
    for (const auto& scheme : schemes) {
        FakeUserInterface ui;
        Session session{ui, folder.Path()};
        ASSERT_TRUE(session.Start(scheme.string())) << scheme;
        ASSERT_EQ(session.Calc().Calculate(), CalcOutcome::Calculated) << scheme;
        const Workspace& calculated = session.workspace();
        std::size_t ends = 0;
        for (const auto& s : calculated.scheme.Shem.rows) ends += NeedsCompensation(s);
        EXPECT_GT(ends, 0u) << scheme;
        for (auto way : {CompensationWay::Diaphragm, CompensationWay::Valve, CompensationWay::Gate,
                         CompensationWay::Section}) {
            // Both runs start from copies of one calculated workspace, so any difference comes
            // from the compensation itself.
            Workspace before = calculated, now = calculated;
            const auto old = OneByOne(before, way, ui);
            const auto fast = CompensateAllEnds(now, way, ui);
            const std::string what =
                scheme.filename().string() + " way " + std::to_string(static_cast<int>(way));
            ASSERT_EQ(fast.size(), old.size()) << what;
            for (std::size_t i = 0; i < old.size(); ++i) {
                EXPECT_EQ(fast[i].section, old[i].section) << what;
                EXPECT_EQ(fast[i].before, old[i].before) << what;
                EXPECT_EQ(fast[i].added, old[i].added) << what;
            }
            // Comparing serialized tables covers every field and row order, including Mest
            // numbering and sorting.
            EXPECT_EQ(SerializeTableSet(now.scheme.Tables()),
                      SerializeTableSet(before.scheme.Tables()))
                << what;
            EXPECT_EQ(now.state.schemeModified, before.state.schemeModified) << what;
        }
    }
}

TEST(CompensationSession, ReportOfAllEndsIsCutAfterItsLines) {
    // The "стало" value is read from these rows by section number, so section 1's head after
    // compensation is 0.5.
    const auto shem = testing::ShemOf({Section(1, "", 1).Set(&ShemRecord::napor, 0.5)});
    const std::vector<EndCompensation> done = {
        {1, 40, "шибер h = 12 мм"}, {2, 30, ""}, {3, 20, ""}};
    // Limit 2 prints two sections, then "и еще 1 участков." for the rest. A section with no device
    // added reads "не подобрано" and has no "стало".
    EXPECT_EQ(AllEndsReport(done, shem, 2),
              "|Участок № 1: шибер h = 12 мм, было 40.000 Па, стало 0.500 Па|"
              "Участок № 2: не подобрано, было 30.000 Па|и еще 1 участков.|");
}

}  // namespace
}  // namespace kvilon
