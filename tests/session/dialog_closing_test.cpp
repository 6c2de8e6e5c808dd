// The question a dialog asks when it is closed with typed data not written, and what each
// answer comes to, for the dialogs whose "Записать" is their caller's.

#include "session/dialog_closing.hpp"

#include <gtest/gtest.h>

#include "fake_ui.hpp"

namespace kvilon {
namespace {

TEST(DialogClosing, NothingTypedClosesUnaskedAndEachAnswerHasItsOutcome) {
    FakeUserInterface ui;
    EXPECT_EQ(ClosingAsked(ui, false, "q", "t"), Closing::Discard);
    EXPECT_TRUE(ui.boxes.empty());
    const struct {
        int answer;
        Closing closing;
    } cases[] = {{1, Closing::Write},
                 {2, Closing::Discard},
                 {3, Closing::Stay},
                 // The box's close button answers neither of the three.
                 {0, Closing::Stay}};
    for (const auto& c : cases) {
        ui.answers = {c.answer};
        EXPECT_EQ(ClosingAsked(ui, true, "вопрос", "Заголовок"), c.closing) << c.answer;
    }
    ASSERT_EQ(ui.boxes.size(), std::size_t{4});
    EXPECT_EQ(ui.boxes[0].text, "вопрос");
    EXPECT_EQ(ui.boxes[0].caption, "Заголовок");
    EXPECT_TRUE(ui.boxes[0].buttons == kWriteNotOrCancel);
    EXPECT_EQ(ui.boxes[0].picture, Picture::Question);
}

// Which changes ask and which do not, per dialog; every question is answered "Записать".
TEST(DialogClosing, EachDialogAsksOnlyAboutValuesTyped) {
    SectionInput section;
    section.number = 5;
    section.length = 2.5;
    section.flow = 600;
    section.predecessors = "3,4";
    SectionInput renumbered = section;
    renumbered.number = 6;
    SectionInput ownClass = section;
    ownClass.airtightness = Airtightness{"A", 0.027};

    ElementForm element;
    element.entry.record.N_uch = 5;
    ElementForm otherValue = element;
    otherValue.entry.typed[0] = 0.4;
    ElementForm otherSection = element;
    otherSection.sectionIndex[0] = 2;

    CorrectionForm correction;
    correction.d = 200;
    correction.lines = {"1", "2"};
    correction.ticked = {false, false};
    CorrectionForm otherKind = correction;
    otherKind.kind = CorrectionKind::Velocity;
    otherKind.several = true;
    CorrectionForm resized = correction;
    resized.d = 250;
    CorrectionForm ticked = otherKind;
    ticked.ticked = {false, true};

    const BalanceForm balance;
    BalanceForm priced = balance;
    priced.price = "5,5";
    BalanceForm otherWay = balance;
    otherWay.way = 2;

    FakeUserInterface ui;
    const struct {
        const char* what;
        std::function<Closing()> close;
        const char* question;  // none: closes unasked
    } cases[] = {
        {"section as shown", [&] { return SectionDialogClosing(ui, "t", section, section); },
         nullptr},
        {"section renumbered", [&] { return SectionDialogClosing(ui, "t", section, renumbered); },
         kSectionUnwrittenQuestion},
        {"section's own class", [&] { return SectionDialogClosing(ui, "t", section, ownClass); },
         kSectionUnwrittenQuestion},
        {"element as shown", [&] { return ElementDialogClosing(ui, "t", element, element); },
         nullptr},
        {"element's value", [&] { return ElementDialogClosing(ui, "t", element, otherValue); },
         kElementUnwrittenQuestion},
        {"element's section", [&] { return ElementDialogClosing(ui, "t", element, otherSection); },
         kElementUnwrittenQuestion},
        {"correction as shown",
         [&] { return CorrectionDialogClosing(ui, "t", correction, correction); }, nullptr},
        {"correction's kind and scope only",
         [&] { return CorrectionDialogClosing(ui, "t", correction, otherKind); }, nullptr},
        {"correction's size", [&] { return CorrectionDialogClosing(ui, "t", correction, resized); },
         kCorrectionUnwrittenQuestion},
        {"correction's ticked section",
         [&] { return CorrectionDialogClosing(ui, "t", correction, ticked); },
         kCorrectionUnwrittenQuestion},
        {"balance as shown", [&] { return BalanceDialogClosing(ui, balance, balance); }, nullptr},
        {"balance priced", [&] { return BalanceDialogClosing(ui, balance, priced); },
         kBalanceUnwrittenQuestion},
        {"balance's device", [&] { return BalanceDialogClosing(ui, balance, otherWay); },
         kBalanceUnwrittenQuestion},
    };
    for (const auto& c : cases) {
        ui.boxes.clear();
        ui.answers = {1};
        EXPECT_EQ(c.close(), c.question ? Closing::Write : Closing::Discard) << c.what;
        ASSERT_EQ(ui.boxes.size(), c.question ? 1u : 0u) << c.what;
        if (c.question) {
            EXPECT_EQ(ui.boxes[0].text, c.question) << c.what;
        }
    }
}

TEST(DialogClosing, TheBalanceOffersToApplyUnderItsOwnTitle) {
    FakeUserInterface ui;
    ui.answers = {2};
    BalanceForm typed;
    typed.tolerance = "5";
    EXPECT_EQ(BalanceDialogClosing(ui, BalanceForm{}, typed), Closing::Discard);
    ASSERT_EQ(ui.boxes.size(), std::size_t{1});
    EXPECT_TRUE(ui.boxes[0].buttons == kApplyNotOrCancel);
    EXPECT_EQ(ui.boxes[0].caption, kBalanceTitle);
}

}  // namespace
}  // namespace kvilon
