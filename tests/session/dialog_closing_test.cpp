// The question a dialog asks when it is closed with typed data not written, and what each
// answer comes to, for the dialogs whose "Записать" is their caller's.

#include "session/dialog_closing.hpp"

#include <gtest/gtest.h>

#include "fake_ui.hpp"

namespace kvilon {
namespace {

// Arguments are the interface, whether anything was typed, the question and the caption. Answers
// 1, 2 and 3 give Write, Discard and Stay, and any other answer gives Stay.
TEST(DialogClosing, NothingTypedClosesUnaskedAndEachAnswerHasItsOutcome) {
    FakeUserInterface ui;
    // With nothing typed no box is shown, so no queued answer is needed and Discard comes back.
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
        // One answer is queued per pass, for the one box each asked closing shows.
        ui.answers = {c.answer};
        EXPECT_EQ(ClosingAsked(ui, true, "вопрос", "Заголовок"), c.closing) << c.answer;
    }
    // There are four asked passes with one box each, and the unasked call at the top added none.
    ASSERT_EQ(ui.boxes.size(), std::size_t{4});
    EXPECT_EQ(ui.boxes[0].text, "вопрос");
    EXPECT_EQ(ui.boxes[0].caption, "Заголовок");
    // The question offers the write, don't-write and cancel buttons and shows the question
    // picture.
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
    // This differs from what was shown only in its number, which is enough to ask.
    SectionInput renumbered = section;
    renumbered.number = 6;
    SectionInput ownClass = section;
    // Only the section's own airtightness class differs, and that too counts as typed.
    ownClass.airtightness = Airtightness{"A", 0.027};

    ElementForm element;
    element.entry.record.N_uch = 5;
    ElementForm otherValue = element;
    // One typed value changes while the section number stays the same.
    otherValue.entry.typed[0] = 0.4;
    ElementForm otherSection = element;
    // Only the chosen section changes, not any value.
    otherSection.sectionIndex[0] = 2;

    CorrectionForm correction;
    correction.d = 200;
    correction.lines = {"1", "2"};
    correction.ticked = {false, false};
    // Kind and scope differ, and the table below expects this to close unasked.
    CorrectionForm otherKind = correction;
    otherKind.kind = CorrectionKind::Velocity;
    otherKind.several = true;
    CorrectionForm resized = correction;
    resized.d = 250;
    // This is built on otherKind, so kind and scope also differ, but the ticked second line is
    // what makes it ask.
    CorrectionForm ticked = otherKind;
    ticked.ticked = {false, true};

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
    };
    for (const auto& c : cases) {
        // Boxes are cleared for each case so the count checked below belongs to this closing
        // alone.
        ui.boxes.clear();
        ui.answers = {1};
        // Asked cases take the queued answer 1 and give Write, while unasked ones leave it unused
        // and give Discard.
        EXPECT_EQ(c.close(), c.question ? Closing::Write : Closing::Discard) << c.what;
        ASSERT_EQ(ui.boxes.size(), c.question ? 1u : 0u) << c.what;
        if (c.question) {
            EXPECT_EQ(ui.boxes[0].text, c.question) << c.what;
        }
    }
}

// The split asks about a length typed or the resistances sent on, with its own "Записать".
TEST(DialogClosing, TheSplitOffersToInsert) {
    // The shown length is 3. Typing 3 again with no resistances moved closes unasked, while typing
    // 2.5 or moving the resistances asks.
    const struct {
        double typed;
        bool resistancesMove;
        bool asked;
    } cases[] = {{3, false, false}, {2.5, false, true}, {3, true, true}};
    for (const auto& c : cases) {
        FakeUserInterface ui;
        ui.answers = {1};
        EXPECT_EQ(SplitDialogClosing(ui, "t", 3, c.typed, c.resistancesMove),
                  c.asked ? Closing::Write : Closing::Discard);
        ASSERT_EQ(ui.boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(ui.boxes[0].text, kSplitUnwrittenQuestion);
            // Unlike the other dialogs, the first button here inserts rather than writes.
            EXPECT_TRUE(ui.boxes[0].buttons == kInsertNotOrCancel);
        }
    }
}

// "Применить" applies only what was seen: values typed since the last preview are previewed
// first, and a preview that cannot be applied keeps the dialog open.
TEST(DialogClosing, TheBalanceAppliesWhatWasPreviewed) {
    // A default form stands for what the dialog opened with.
    const BalanceForm shown;
    BalanceForm priced = shown;
    // The price is typed with a decimal comma.
    priced.price = "5,5";
    BalanceForm otherWay = shown;
    otherWay.way = 2;
    using B = BalanceClosing;
    const struct {
        const char* what;
        BalanceForm previewed, typed;
        bool applicable;
        int answer;
        B closing;
    } cases[] = {
        {"nothing typed", shown, shown, true, 0, B::Discard},
        {"typed, previewed, applied", priced, priced, true, 1, B::Apply},
        {"typed after the preview", shown, priced, true, 1, B::Preview},
        {"another device after the preview", priced, otherWay, true, 1, B::Preview},
        {"previewed, nothing to apply", priced, priced, false, 1, B::Stay},
        {"not applied", priced, priced, true, 2, B::Discard},
        {"kept", priced, priced, true, 3, B::Stay},
    };
    for (const auto& c : cases) {
        FakeUserInterface ui;
        ui.answers = {c.answer};
        // Apply needs the typed form to equal the previewed one and the preview to be applicable.
        // A form typed after the preview gives Preview instead, and an inapplicable preview keeps
        // the dialog open.
        EXPECT_EQ(BalanceDialogClosing(ui, shown, c.previewed, c.applicable, c.typed), c.closing)
            << c.what;
        // The answer doubles as the expected box count: the only row with answer 0 is the one
        // where nothing was typed, so nothing is asked.
        EXPECT_EQ(ui.boxes.size(), c.answer ? 1u : 0u) << c.what;
        if (!ui.boxes.empty()) {
            EXPECT_EQ(ui.boxes[0].text, kBalanceUnwrittenQuestion);
            EXPECT_EQ(ui.boxes[0].caption, kBalanceTitle);
            EXPECT_TRUE(ui.boxes[0].buttons == kApplyNotOrCancel);
        }
    }
}

}  // namespace
}  // namespace kvilon
