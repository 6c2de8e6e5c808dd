// The ducts' airtightness in the session: the first tab's items, one step of the history,
// saved beside the scheme and read back.

#include <gtest/gtest.h>

#include <iterator>

#include "fake_ui.hpp"
#include "session/leakage_form.hpp"
#include "session/session.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

// Every item but the last stands for a value that maps back to the same item and label. The last
// item takes the value typed, with an empty class name.
TEST(LeakageForm, ItemsStandForTheirClasses) {
    const auto items = AirtightnessItems();
    ASSERT_EQ(items.size(), std::size(kAirtightnessClasses) + 1);
    EXPECT_EQ(items.front(), "не учитываются");
    EXPECT_EQ(items.back(), kTypedAirtightnessItem);
    for (int i = 0; i + 1 < static_cast<int>(items.size()); ++i) {
        const auto a = AirtightnessOfItem(i, 0.5);
        ASSERT_TRUE(a);
        EXPECT_EQ(AirtightnessItem(*a), i);
        EXPECT_EQ(AirtightnessLabel(*a), items[i]);
    }
    const int typed = static_cast<int>(items.size()) - 1;
    EXPECT_EQ(AirtightnessOfItem(typed, 0.004), (Airtightness{"", 0.004}));
    EXPECT_EQ(AirtightnessItem({"", 0.004}), typed);
    // A negative value or an index past the list gives nothing.
    EXPECT_FALSE(AirtightnessOfItem(typed, -1));
    EXPECT_FALSE(AirtightnessOfItem(typed + 1, 0));
}

TEST(LeakageSession, OneStepSavedReadBackAndUndone) {
    testing::ProgramFolder folder;
    FakeUserInterface ui;
    Session session{ui, folder};
    std::vector<EditStep> steps;
    // This collects each edit step the session reports, and the second handler does nothing here.
    session.Edits().SetEditListener({[&](EditStep s) { steps.push_back(std::move(s)); }, [] {}});
    const fs::path path = folder / "a.sxm";
    fs::copy_file(fs::path(KVILON_EXAMPLES) / "office-supply.sxm", path);
    ASSERT_TRUE(session.Start(path.string()));
    EXPECT_TRUE(session.Tools().Leakage().Empty());

    LeakageInput leakage;
    leakage.scheme = {"B", 0.009};
    leakage.inFlows = true;
    ASSERT_TRUE(session.Tools().WriteLeakage(leakage));
    // Writing the same input again is no change, so it returns false and adds no second step.
    EXPECT_FALSE(session.Tools().WriteLeakage(leakage));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].what, "Утечки");
    EXPECT_TRUE(session.workspace().state.schemeModified);
    EXPECT_TRUE(session.workspace().state.needsRecalc);

    session.Files().Save();
    // The scheme is reopened from the saved file, so the leakage read back comes from disk.
    ASSERT_TRUE(session.Files().LoadSheme(path.string(), true));
    EXPECT_EQ(session.Tools().Leakage(), leakage);

    // Restoring the step's before state takes the leakage back to none.
    session.Edits().RestoreEdit(*steps[0].before);
    EXPECT_TRUE(session.Tools().Leakage().Empty());
}

}  // namespace
}  // namespace kvilon
