#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "resistances/element_write.hpp"
#include "resistances/framework.hpp"

namespace kvilon {
namespace {

const KindDescriptor& GivenLoss() {
    return *FindKind(68);
}

TEST(GivenLoss, DialogHasOnlyTheLoss) {
    const KindDescriptor& kind = GivenLoss();
    EXPECT_STREQ(kind.heading, "Потеря давления на участке");
    EXPECT_TRUE(kind.inputs.empty());
    const ElementDialog add = AddElementDialog(kind, 4);
    ASSERT_EQ(add.typedLabels.size(), 1u);
    EXPECT_STREQ(add.typedLabels[0], "Потеря давления (Па)");
    EXPECT_EQ(add.readyCaption, nullptr);
    EXPECT_FALSE(add.alwaysReady);  // a stray box state could not make the loss a coefficient
    EXPECT_TRUE(add.typedEnabled);
    EXPECT_FALSE(add.moreButton);
    EXPECT_EQ(add.preselect[0], 4);

    MestRecord m;
    m.cod = 68;
    m.N_uch = 4;
    m.A = 350;
    EXPECT_EQ(ChangeElementDialog(kind, m).entry.typed[0], 350);
}

TEST(GivenLoss, WriteKeepsTheLossInA) {
    Workspace ws;
    ShemRecord s;
    s.N_uch = 4;
    s.Konfig = "прям.";
    ws.scheme.Shem.rows.push_back(s);
    struct Case {
        double loss;
        bool ticked;  // a stray box state from the window changes nothing
    } cases[] = {{350, false}, {120.5, true}, {-10, false}};
    for (const auto& c : cases) {
        FakeUserInterface ui;
        ElementForm form{AddElementDialog(GivenLoss(), 4).entry, {0, -1, -1}};
        form.entry.ready = c.ticked;
        form.entry.typed[0] = c.loss;
        const auto at = WriteElement(ws, ui, GivenLoss(), FillSectionList(ws.scheme.Shem, 4), form,
                                     {DialogMode::Add, 88, 0});
        ASSERT_TRUE(at) << ui.OnlyText();
        const MestRecord& m = ws.scheme.Mest.rows[*at];
        EXPECT_EQ(m.A, c.loss);
        EXPECT_EQ(m.eps, 0);
        EXPECT_FALSE(m.ne_raschet);
        EXPECT_EQ(m.name, "Потеря давления на участке (Па)");
        EXPECT_TRUE(ui.boxes.empty());
    }
}

TEST(GivenLoss, EpsilonReturnsTheLossWithOneLine) {
    // A stray ne_raschet (a file not written by the dialog) does not make it a coefficient.
    for (bool typed : {false, true}) {
        MestRecord m;
        m.cod = 68;
        m.A = 1234.5;
        m.eps = 3;
        m.ne_raschet = typed;
        ReportStream report;
        report.StartReportStream();
        EpsilonContext ctx{&report};
        EXPECT_EQ(EpsilonOf(GivenLoss(), m, ctx), 1234.5);
        ASSERT_EQ(report.Records().size(), 1u);
        EXPECT_EQ(report.Records()[0].Band(), "str");
        EXPECT_EQ(report.Records()[0].Cell(0),
                  "Принято пользователем потеря давления dP=1`234.500");
    }
}

TEST(GivenLoss, DescriptionAndPanel) {
    Table<MestRecord> mest;
    MestRecord m;
    m.cod = 68;
    m.A = 250.25;
    mest.rows.push_back(m);
    EXPECT_EQ(DescribeElement(m, false), " Потеря давления на участке P=250.250 (Па) ");
    EXPECT_EQ(DescribeElement(m, true), " Потеря давления на участке P=250.250 (Па) ");
    const ElementPanel panel = ShowElementPanel(mest, 0);
    EXPECT_EQ(panel.picture, "65");
    EXPECT_EQ(panel.lines, (std::array<std::string, 5>{"Потеря давления на участке P=250 (Па)", "",
                                                       "", "", ""}));
}

}  // namespace
}  // namespace kvilon
