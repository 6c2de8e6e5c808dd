#include "session/first_tab.hpp"

#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "session/session.hpp"
#include "test_support.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

constexpr const char* kBelowZero =
    "|Температура должна быть выше абсолютного нуля (-273.15 град.С) !|";
constexpr const char* kNoDensity = "|Плотность должна быть больше нуля !|";

// Air no one can have is refused, naming the field; a temperature beyond the tables the
// calculation looks it up in is taken with a warning.
TEST(FirstTabCheck, RefusesImpossibleAirAndWarnsBeyondTheTables) {
    struct Case {
        int kind, field;
        double typed;
        const char* refusal;  // nullptr: stored
        const char* warning;  // nullptr: none
    } cases[] = {
        {0, 0, -300, kBelowZero, nullptr},
        {0, 0, -273.15, kBelowZero, nullptr},
        {3, 0, -273, nullptr,
         "|Температура -273 град.С лежит вне справочных таблиц|(от -20 до 200 град.С): в расчете "
         "будут взяты их крайние значения.|"},
        {5, 0, 250, nullptr,
         "|Температура 250 град.С лежит вне справочных таблиц|(от -20 до 200 град.С): в расчете "
         "будут взяты их крайние значения.|"},
        {0, 0, 200, nullptr, nullptr},
        {0, 0, -20, nullptr, nullptr},
        {0, 0, -20.5, nullptr,
         "|Температура -20.5 град.С лежит вне справочных таблиц|(от -20 до 200 град.С): в расчете "
         "будут взяты их крайние значения.|"},
        {0, 1, 0, kNoDensity, nullptr},
        {6, 1, -1.2, kNoDensity, nullptr},
        {0, 1, 0.001, nullptr, nullptr},
        // Natural ventilation: the outside air is looked up in the density table alone.
        {2, 1, -40, nullptr, nullptr},
        {2, 1, -60, nullptr,
         "|Температура наружного воздуха -60 град.С лежит вне справочных таблиц|(от -50 до 1000 "
         "град.С): в расчете будут взяты их крайние значения.|"},
        {2, 1, -500,
         "|Температура наружного воздуха должна быть выше абсолютного нуля (-273.15 град.С) !|",
         nullptr},
        {2, 0, -25, nullptr,
         "|Температура внутреннего воздуха -25 град.С лежит вне справочных таблиц|(от -20 до 200 "
         "град.С): в расчете будут взяты их крайние значения.|"},
    };
    for (const Case& c : cases) {
        const FirstTabFields stored{20, 1.205, 0, 0};
        FirstTabFields typed = stored;
        typed[static_cast<std::size_t>(c.field)] = c.typed;
        const FirstTabCheck check = CheckFirstTab(c.kind, typed, stored);
        const std::string what =
            "kind " + std::to_string(c.kind) + " field " + std::to_string(c.field);
        EXPECT_EQ(check.refusal.value_or(""), c.refusal ? c.refusal : "") << what;
        const std::vector<std::string> warnings =
            c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{};
        EXPECT_EQ(check.warnings, warnings) << what;
    }
}

// A value kept from before is not said again when another field is edited.
TEST(FirstTabCheck, OnlyChangedFieldsAreChecked) {
    const FirstTabFields stored{250, 0, 0, 0};
    EXPECT_FALSE(CheckFirstTab(0, stored, stored).refusal);
    EXPECT_TRUE(CheckFirstTab(0, stored, stored).warnings.empty());
    FirstTabFields typed = stored;
    typed[2] = 1000;  // the fan head
    EXPECT_TRUE(CheckFirstTab(4, typed, stored).warnings.empty());
}

TEST(FirstTabCheck, DensityFormulaNeverGivesANonPositiveDensity) {
    EXPECT_EQ(DensityAt(20), 1.205);
    EXPECT_EQ(DensityAt(-263), 35.295);
    for (double t : {-300.0, -273.15, -273.0, 1e7}) EXPECT_FALSE(DensityAt(t)) << t;
}

class FirstTabSession : public ::testing::Test {
  protected:
    testing::ProgramFolder folder;
    FakeUserInterface ui;
    std::unique_ptr<Session> session;

    void SetUp() override {
        Scheme s = testing::SchemeOf({}, {}, {}, testing::Params(0).Air(18, 1.21));
        const std::string path = (folder / "a.sxm").string();
        ASSERT_TRUE(WriteTableSet(path, s.Tables()));
        session = std::make_unique<Session>(ui, folder);
        ASSERT_TRUE(session->Start(path));
        ui.boxes.clear();
    }
    const ParamRecord& Param() const { return session->workspace().scheme.Param.rows.front(); }
};

// −300 °C typed: refused and named, nothing stored; the density button then stores no
// density either.
TEST_F(FirstTabSession, RefusedValuesAreNotStored) {
    FirstTabFields typed = session->Parameters().FirstTab();
    typed[0] = -300;
    EXPECT_FALSE(session->Parameters().StoreFirstTab(typed));
    EXPECT_EQ(ui.OnlyText(), kBelowZero);
    EXPECT_EQ(ui.boxes[0].picture, Picture::Stop);
    EXPECT_EQ(Param().t, 18);
    EXPECT_EQ(session->Parameters().FirstTab()[0], 18);

    ui.boxes.clear();
    session->Parameters().DensityButton(-300);
    EXPECT_EQ(ui.OnlyText(), kBelowZero);
    EXPECT_EQ(Param().t, 18);
    EXPECT_EQ(Param().P, 1.21);

    ui.boxes.clear();
    typed = session->Parameters().FirstTab();
    typed[1] = 0;
    EXPECT_FALSE(session->Parameters().StoreFirstTab(typed));
    EXPECT_EQ(ui.OnlyText(), kNoDensity);
    EXPECT_EQ(Param().P, 1.21);
}

// Just above absolute zero the temperature is stored (with the tables' warning) but the
// formula gives no density: the density stays and the user is told.
TEST_F(FirstTabSession, DensityButtonKeepsTheDensityWhereTheFormulaGivesNone) {
    session->Parameters().DensityButton(-273);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].caption, "Внимание");
    EXPECT_EQ(ui.boxes[1].text,
              "|При температуре -273 град.С|плотность воздуха по формуле не рассчитывается !|");
    EXPECT_EQ(Param().t, -273);
    EXPECT_EQ(Param().P, 1.21);

    ui.boxes.clear();
    session->Parameters().DensityButton(250);  // warned, then calculated
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(Param().P, 0.675);
}

}  // namespace
}  // namespace kvilon
