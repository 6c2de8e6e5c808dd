/*
 * Checks the resistance catalogue and the selection-dialog helpers built over it. The catalogue is
 * one fixed list of rows: group headers with code 0 and resistance kinds with their own codes. The
 * tests check the list's order and lookup, the sketches shared between kinds and each kind's
 * section shape, and the search filter. They also cover the section list filled from a scheme's
 * section table, and how choosing a kind for a section is accepted or refused. Every case that can
 * show a message box makes its own FakeUserInterface, so OnlyText and boxes see only that case's
 * messages.
 */
#include "resistances/catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "fake_ui.hpp"
#include "support/text.hpp"

namespace kvilon {
namespace {

// Only N_uch and Konfig are set, in the order given, and repeated numbers are kept as separate
// records so tests can see which one a lookup picks.
Table<ShemRecord> Sections(std::vector<std::pair<std::int32_t, std::string>> list) {
    Table<ShemRecord> shem;
    for (auto& [number, konfig] : list) {
        ShemRecord s;
        s.N_uch = number;
        s.Konfig = konfig;
        shem.rows.push_back(s);
    }
    return shem;
}

// The leading and trailing '|' are part of the shown text; '|' splits lines, and WarnIf adds the
// same outer frame, as its test shows.
const std::string kRectMessage =
    "|Это местное сопротивление предназначено|для участков прямоугольного сечения !|";
const std::string kRoundMessage =
    "|Это местное сопротивление предназначено|для участков круглого сечения !|";

// There are 89 rows: 8 headers with an empty picture and 81 kinds with codes 1 to 82 except 33,
// each code once. Because auto drops references, &row can equal FindCatalogueRow's pointer only if
// Catalogue() returns a view of the catalogue's own storage rather than a copy.
TEST(Catalogue, HoldsEveryKindOnceBetweenGroupHeaders) {
    const auto rows = Catalogue();
    ASSERT_EQ(rows.size(), 89u);
    std::set<int> codes;
    int headers = 0;
    for (const auto& row : rows) {
        if (row.code == 0) {
            ++headers;
            EXPECT_STREQ(row.picture, "");
            continue;
        }
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
        EXPECT_EQ(FindCatalogueRow(row.code), &row);
    }
    EXPECT_EQ(headers, 8);
    std::set<int> expected;
    for (int c = 1; c <= 82; ++c)
        if (c != 33) expected.insert(c);
    EXPECT_EQ(codes, expected);
    // Code 0 marks headers and 33 is absent, so neither may resolve to a row.
    EXPECT_EQ(FindCatalogueRow(0), nullptr);
    EXPECT_EQ(FindCatalogueRow(33), nullptr);
}

// The pinned positions show that rows follow the groups, not the codes: row 7 holds code 78 and
// row 37 holds code 79, while rows 0 and 41 are headers.
TEST(Catalogue, NamesAndPositions) {
    struct Case {
        std::size_t row;
        int code;
        const char* name;
    } cases[] = {
        {0, 0, "Шахты"},
        {4, 4, "Шахта приточная с зонтом прямоугольная(сер.4.904-12)"},
        {7, 78, "Дефлектор ЦАГИ в безветренную погоду"},
        {37, 79, "Тройник вытяжной 30 град. (Fp+Fо>Fs, Fp=Fs)"},
        {41, 0, "Тройники, крестовины ВСН 353-86"},
        {54, 37, "Цилиндрическая труба,заделанная в стену"},
        {74, 56, "Горизонтальный сборник(коллектор) на входе(только для аспирации)"},
        {88, 68, "Потеря давления на участке (Па)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Catalogue()[c.row].code, c.code) << c.row;
        EXPECT_STREQ(Catalogue()[c.row].name, c.name) << c.row;
    }
}

// Rows are grouped by picture string. A picture listed in the map must be used by exactly that set
// of codes; any other picture must be used by one code only, and its text must be that code, so
// picture "23" belongs to code 23 alone.
TEST(Catalogue, SharedSketchesAndShapes) {
    // Every kind has its own sketch except these.
    const std::map<std::string, std::set<int>> shared = {{"1", {1, 2, 3, 4, 6}},
                                                         {"9", {9, 10}},
                                                         {"11", {11, 12}},
                                                         {"16", {16, 19}},
                                                         {"24", {24, 25}},
                                                         {"22", {22, 26}},
                                                         {"27", {27, 82, 69, 70, 71, 72}},
                                                         {"28", {28, 29, 32}},
                                                         {"31", {31, 73, 74, 75, 76}},
                                                         {"79", {79, 80, 81}},
                                                         {"42", {42, 43}},
                                                         {"46", {46, 47}},
                                                         {"56", {56, 57}},
                                                         {"61", {61, 62}},
                                                         {"65", {65, 68}},
                                                         {"66", {66, 77}}};
    std::map<std::string, std::set<int>> byPicture;
    for (const auto& row : Catalogue())
        if (row.code != 0) byPicture[row.picture].insert(row.code);
    for (const auto& [picture, codes] : byPicture) {
        auto it = shared.find(picture);
        if (it != shared.end())
            EXPECT_EQ(codes, it->second) << picture;
        else
            EXPECT_EQ(codes, std::set<int>{std::stoi(picture)}) << picture;
    }
    // PictureOf follows the same sharing, so 68 borrows sketch "65", and an unknown code gets an
    // empty picture.
    EXPECT_EQ(PictureOf(68), "65");
    EXPECT_EQ(PictureOf(33), "");

    // Kinds outside both sets, headers included, accept any section shape.
    const std::set<int> round = {7, 9, 13, 14, 16, 18, 19, 20, 28, 29, 32, 61, 69, 70, 73, 74};
    const std::set<int> rect = {8, 10, 11, 12, 15, 17, 27, 31, 62, 71, 72, 75, 76};
    for (const auto& row : Catalogue()) {
        const ShapeFit expected = round.count(row.code)  ? ShapeFit::RoundOnly
                                  : rect.count(row.code) ? ShapeFit::RectOnly
                                                         : ShapeFit::Any;
        EXPECT_EQ(row.shape, expected) << row.code;
    }
}

// The search box: every word somewhere in the name, capitals or not; a family's title with
// its kinds found, the whole family when the title is.
TEST(Catalogue, SearchFindsKindsByTheWordsOfTheirNames) {
    const auto rows = Catalogue();
    // Returns the names of the kinds found, without the headers. It also checks that the flag
    // vector has exactly one entry per catalogue row.
    const auto names = [&](std::string_view typed) {
        const std::vector<bool> shown = CatalogueRowsFound(typed);
        EXPECT_EQ(shown.size(), rows.size());
        std::vector<std::string> found;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (shown[i] && rows[i].code != 0) found.push_back(rows[i].name);
        return found;
    };
    // An empty search shows every kind: 89 rows minus 8 headers gives 81 names. Blanks alone count
    // as empty.
    EXPECT_EQ(names("").size(), rows.size() - static_cast<std::size_t>(std::count_if(
                                                  rows.begin(), rows.end(),
                                                  [](const auto& r) { return r.code == 0; })));
    EXPECT_EQ(names("   ").size(), names("").size());
    EXPECT_TRUE(names("нет такого слова").empty());
    // Matching ignores case and needs every typed word somewhere in the name, so each hit contains
    // both "ТРОЙНИК" and "ПРЯМ" once upper-cased.
    const auto found = names("ТРОЙНИК прям");
    ASSERT_FALSE(found.empty());
    for (const auto& name : found) {
        EXPECT_NE(UpperCase(name).find("ТРОЙНИК"), std::string::npos) << name;
        EXPECT_NE(UpperCase(name).find("ПРЯМ"), std::string::npos) << name;
    }
    // A title found shows the family; a kind found shows its title.
    const std::vector<bool> shown = CatalogueRowsFound("тройник прям");
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (shown[i] && rows[i].code != 0) {
            // Walks back to the nearest header above the found kind; row 0 is a header, so the
            // walk always stops.
            std::size_t title = i;
            while (rows[title].code != 0) --title;
            EXPECT_TRUE(shown[title]) << rows[i].name;
        }
}

// Items read "number (Konfig)" with Konfig trimmed. sectionIsRect is 1 only for "прям." after
// trimming. With section 12 listed twice, preselecting 12 selects item 3, the later one; 0 or a
// number not present selects -1.
TEST(FillSectionList, ItemsListsAndPreselection) {
    const auto shem = Sections({{3, "круг."}, {12, " прям. "}, {5, "круг."}, {12, "круг."}});
    struct Case {
        std::int32_t preselect;
        int selected;
    } cases[] = {{12, 3}, {3, 0}, {0, -1}, {7, -1}};  // two 12s: the later one wins
    for (const auto& c : cases) {
        const SectionList list = FillSectionList(shem, c.preselect);
        EXPECT_EQ(list.items,
                  (std::vector<std::string>{"3 (круг.)", "12 (прям.)", "5 (круг.)", "12 (круг.)"}));
        EXPECT_EQ(list.sectionNumbers, (std::vector<std::int32_t>{3, 12, 5, 12}));
        EXPECT_EQ(list.sectionIsRect, (std::vector<int>{0, 1, 0, 0}));
        EXPECT_EQ(list.selected, c.selected) << c.preselect;
    }
    // An empty table gives no items and no selection.
    const SectionList none = FillSectionList({}, 1);
    EXPECT_TRUE(none.items.empty());
    EXPECT_EQ(none.selected, -1);
}

// Code 8 is rectangular-only, 7 round-only, and 30 and 68 fit any shape. The padded "  прям. " is
// accepted, so Konfig is compared trimmed. A refusal shows exactly one box with a single cancel
// button, no caption, the stop picture and text size 10.
TEST(CheckShapeFit, RefusesTheOtherShape) {
    struct Case {
        int code;
        const char* konfig;
        bool fits;
        std::string message;
    } cases[] = {
        {8, "круг.", false, kRectMessage},
        {8, "  прям. ", true, ""},
        {7, "прям.", false, kRoundMessage},
        {7, "круг.", true, ""},
        {30, "круг.", true, ""},
        {30, "прям.", true, ""},
        {68, "прям.", true, ""},
    };
    for (const auto& c : cases) {
        FakeUserInterface ui;
        const SectionList list = FillSectionList(Sections({{1, c.konfig}}), 1);
        EXPECT_EQ(CheckShapeFit(ui, list, 0, c.code), c.fits) << c.code << c.konfig;
        EXPECT_EQ(ui.OnlyText(), c.message);
        if (!ui.boxes.empty()) {
            EXPECT_EQ(ui.boxes[0].buttons, Buttons{"   Отмена   "});
            EXPECT_EQ(ui.boxes[0].caption, "");
            EXPECT_EQ(ui.boxes[0].picture, Picture::Stop);
            EXPECT_EQ(ui.boxes[0].textSize, 10);
        }
    }
}

// WarnIf returns its condition and shows a box only when it is true, framing the text with '|':
// "первая|вторая" becomes "|первая|вторая|".
TEST(WarnIf, ShowsTheFramedTextOnlyWhenTheConditionHolds) {
    FakeUserInterface ui;
    EXPECT_FALSE(WarnIf(ui, false, "текст"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(WarnIf(ui, true, "первая|вторая"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "|первая|вторая|");
    EXPECT_EQ(ui.boxes[0].buttons, Buttons{"   Ok   "});
    EXPECT_EQ(ui.boxes[0].caption, "Внимание");
    EXPECT_EQ(ui.boxes[0].picture, Picture::Stop);
    EXPECT_EQ(ui.boxes[0].textSize, 10);
}

TEST(SelectionDialog, Choose) {
    // Section 4 appears twice, once rectangular (item 1) and once round (item 2); preselect 4
    // picks item 2.
    const auto shem = Sections({{2, "круг."}, {4, "прям."}, {4, "круг."}});
    const SectionList list = FillSectionList(shem, 4);
    const SectionList empty = FillSectionList({}, 0);
    struct Case {
        const char* what;
        int row;  // 0 header, 9 code 7 round only, 10 code 8 rectangular only, 34 code 30
        const SectionList* sections;
        int index;
        bool accepted;
        std::optional<std::size_t> shemRow;
        std::string message;
    } cases[] = {
        {"header", 0, &list, 1, false, std::nullopt, ""},
        {"no section", 34, &list, -1, false, std::nullopt,
         "|Вы забыли выбрать участок, на который устанавливаете местное сопротивление !|"},
        {"no sections at all", 1, &empty, empty.selected, false, std::nullopt,
         "|Вы забыли выбрать участок, на который устанавливаете местное сопротивление !|"},
        {"round kind on a rectangle", 9, &list, 1, false, 1, kRoundMessage},
        {"rectangular kind on a rectangle", 10, &list, 1, true, 1, ""},
        {"any kind; the first record of the number", 34, &list, 2, true, 1, ""},
    };
    for (const auto& c : cases) {
        FakeUserInterface ui;
        // The list index is turned into a section number, and shemRow is the first Shem record
        // with that number. So item 2 (round section 4) still gives record 1. shemRow is found
        // before the shape check, which is why a refused round kind on item 1 still reports record
        // 1.
        const SelectionChoice choice = ChooseResistance(ui, shem, *c.sections, c.row, c.index);
        EXPECT_EQ(choice.accepted, c.accepted) << c.what;
        EXPECT_EQ(choice.shemRow, c.shemRow) << c.what;
        EXPECT_EQ(ui.OnlyText(), c.message) << c.what;
    }
}

TEST(SelectionDialog, Preview) {
    const SectionList list = FillSectionList(Sections({{12, "прям."}}), 12);
    // Row 2 has code 2, which shares sketch "1". The description joins the kind's name with the
    // chosen item's text.
    const SelectionPreview kind = ObnovKartin(2, list, 0);
    EXPECT_EQ(kind.picture, "1");
    EXPECT_EQ(kind.description,
              "Местное сопротивление Шахта приточная с зонтом круглая(сер.4.904-12) будет "
              "установлено на 12 (прям.) участке");
    // A header row gives no picture and no text. An index of -1 leaves the item text empty, hence
    // the double space before "участке".
    const SelectionPreview header = ObnovKartin(8, list, 0);
    EXPECT_EQ(header.picture, "");
    EXPECT_EQ(header.description, "");
    EXPECT_EQ(ObnovKartin(88, list, -1).description,
              "Местное сопротивление Потеря давления на участке (Па) будет установлено на  "
              "участке");
}

}  // namespace
}  // namespace kvilon
