#include "resistances/element_commands.hpp"

#include <gtest/gtest.h>

#include "fake_ui.hpp"

namespace kvilon {
namespace {

TEST(ElementCommands, DeleteAsksAndKeepsTheListSorted) {
    Workspace ws;
    for (int n : {3, 1, 2}) {
        MestRecord m;
        m.N_uch = n;
        ws.scheme.Mest.rows.push_back(m);
    }
    FakeUserInterface ui;
    ui.answers = {2, 1};
    EXPECT_FALSE(DeleteElementAsked(ws, ui, 0));
    EXPECT_EQ(ws.scheme.Mest.Size(), 3u);
    EXPECT_FALSE(ws.state.needsRecalc);
    EXPECT_TRUE(DeleteElementAsked(ws, ui, 0));
    ASSERT_EQ(ws.scheme.Mest.Size(), 2u);
    EXPECT_EQ(ws.scheme.Mest.rows[0].N_uch, 1);
    EXPECT_TRUE(ws.state.schemeModified && ws.state.needsRecalc);
    EXPECT_EQ(ui.boxes[0].text, "|   Удалить местное сопротивление из схемы ?   |");
    FakeUserInterface none;
    Workspace empty;
    EXPECT_FALSE(DeleteElementAsked(empty, none, 0));
    EXPECT_TRUE(none.boxes.empty());  // nothing to delete, nothing asked
}

TEST(ElementCommands, CompensationOnlyForEndsWithExcessHead) {
    struct Case {
        double rash;
        const char* pred;
        double napor;
        bool opens;
        const char* text;
    } cases[] = {
        {100, "", 0.1, true, ""},
        {100, " ", 0.05, false,
         "|На участке № 7 нет избыточного давления.|Компенсация избыточного давления не "
         "требуется.|"},
        {100, "3", 50, false,
         "|Участок № 7 не является конечным.|Компенсация избыточного давления не требуется.|"},
        {0, "", 50, false,
         "|Участок № 7 не является конечным.|Компенсация избыточного давления не требуется.|"},
    };
    for (const auto& c : cases) {
        FakeUserInterface ui;
        ShemRecord s;
        s.N_uch = 7;
        s.Rash = c.rash;
        s.N_pred = c.pred;
        s.napor = c.napor;
        EXPECT_EQ(CompensationRequested(ui, s), c.opens);
        EXPECT_EQ(ui.OnlyText(), c.text);
    }
    MestRecord m;
    m.N_uch = 12;
    EXPECT_EQ(ChangeElementCaption(m),
              "Изменение характеристик местного сопротивления на участке 12");
}

}  // namespace
}  // namespace kvilon
